#pragma once

#include "models/Product.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace tivora {

// The four texts a search result is matched against (name, MPN, specifications, the storage sizes of the
// name), derived once per search result so that each keystroke in the exclude field only searches.
//
// Deriving them for 100 000 products takes longer than a keystroke may, so `prepareInBackground` starts
// it on the worker pool as soon as a result arrives, from copies of the texts (shared, not duplicated);
// the first use waits for it only if the user types faster than it runs, and runs it itself when no
// pool thread has taken it yet (or none could start). Without that call everything is derived on first
// use, on the caller's thread.
class ProductMatchFields {
public:
    ProductMatchFields() = default;
    ProductMatchFields(const ProductMatchFields&) = delete;
    ProductMatchFields& operator=(const ProductMatchFields&) = delete;
    ~ProductMatchFields();

    // Forgets everything; `products` must outlive the next use.
    void reset(const std::vector<Product>* products);
    // Starts deriving the texts of the current products on the thread pool.
    void prepareInBackground();

    // The storage-size text of the product at `position` (extractStorageCapacity of its name).
    const QString& storageText(int position);

    // Whether one of the four fields, lower-cased, contains `loweredNeedle`.
    bool lowercaseContains(int position, QStringView loweredNeedle);

    // The four fields as they stand, for pattern matching.
    struct Fields {
        QStringView name, mpn, specifications, storage;
    };
    Fields fields(int position);

private:
    // The derived texts of one result, by position.
    struct Derived {
        std::vector<QString> storage;
        // The four lower-cased fields joined by a separator, with where each of the first three ends.
        std::vector<QString> lowercase;
        std::vector<std::array<qsizetype, 3>> fieldEnds;
    };
    // What the derivation reads of one product.
    struct Source {
        QString name, mpn, specifications;
    };
    class Preparation;

    static constexpr size_t minimumChunk = 4096;

    static void deriveStorage(const std::vector<Source>& sources, Derived& derived);
    static void deriveLowercase(const std::vector<Source>& sources, Derived& derived);
    std::vector<Source> sources() const;
    void adoptPrepared();
    void ensureStorageTexts();
    void ensureLowercase();

    const std::vector<Product>* m_products = nullptr;
    Derived m_derived;
    bool m_storageBuilt = false;
    bool m_lowercaseBuilt = false;
    std::shared_ptr<Preparation> m_prepared;
};

} // namespace tivora

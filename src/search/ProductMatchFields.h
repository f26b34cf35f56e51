#pragma once

#include "models/Product.h"

#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace tivora {

// The four texts a search result is matched against (name, MPN, specifications, the storage sizes of the
// name), derived once per search result so that each keystroke in the exclude field only searches.
// Built on first use: a search without exclude words, phrases or wildcards never pays for it.
class ProductMatchFields {
public:
    // Forgets everything; `products` must outlive the next use.
    void reset(const std::vector<Product>* products);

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
    void ensureStorageTexts();
    void ensureLowercase();

    const std::vector<Product>* m_products = nullptr;
    std::vector<QString> m_storage;
    bool m_storageBuilt = false;
    // The four lower-cased fields joined by a separator, with where each field ends.
    std::vector<QString> m_lowercase;
    std::vector<std::array<qsizetype, 3>> m_fieldEnds;
    bool m_lowercaseBuilt = false;
};

} // namespace tivora

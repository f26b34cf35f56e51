#pragma once

#include "models/Product.h"
#include "search/ListItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace tivora {

// The grouped layout of a search result: subcategory, then storage specification, then the products in
// the order they arrived. Every product's two keys are interned once per result (equal texts, also
// canonically equal spellings, share one key) and the keys are ranked once, so grouping a filtered
// list is two counting passes over integers.
class ProductGrouping {
public:
    struct SpecificationGroup {
        QString specification; // "" for products without one
        std::vector<int> positions;
    };
    struct SubcategoryGroup {
        QString subcategory;
        std::vector<SpecificationGroup> specifications;
    };
    using Groups = std::vector<SubcategoryGroup>;

    // Forgets everything; `products` must outlive the next use. `otherTitle` is the group of products
    // without subcategory.
    void reset(const std::vector<Product>* products, const QString& otherTitle);

    // The groups of the products at `positions`, keys in ordinary string order, each list in the order
    // of `positions`.
    Groups group(const std::vector<int>& positions);

    // Plain, case-sensitive, not localized: code points after canonical composition ('Zebra' < 'apple',
    // '128GB' < '1TB').
    static bool ordinaryLess(const QString& left, const QString& right);

    // The lines of a grouped result: a header per subcategory, a header per non-empty specification,
    // then its products; one counter numbers every line.
    static std::vector<ListItem> flatten(const Groups& groups);
    // The same into `lines`, reusing its storage (a fresh 100 000-line buffer costs more in page faults
    // than filling it).
    static void flatten(const Groups& groups, std::vector<ListItem>& lines);
    // The lines of a price-sorted result: product lines only, numbered 1, 2, 3, ...
    static std::vector<ListItem> flattenSorted(const std::vector<int>& positions);
    static void flattenSorted(const std::vector<int>& positions, std::vector<ListItem>& lines);

private:
    void ensureKeys();
    int intern(const QString& key);

    const std::vector<Product>* m_products = nullptr;
    QString m_otherTitle;
    bool m_keysBuilt = false;
    std::vector<int> m_subcategoryKey, m_specificationKey;
    QHash<QString, int> m_keyBySpelling, m_keyByCanonical;
    std::vector<QString> m_keyTitle;
    std::vector<int> m_keyRank;
};

} // namespace tivora

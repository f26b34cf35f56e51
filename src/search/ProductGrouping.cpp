/*
 * Gives each product integer keys for its subcategory and specification, and groups lists of
 * positions by the ranks of those keys. The first group call after a reset builds the keys and
 * ranks, and later calls reuse them, so texts changed in the product vector need another reset.
 * Both kinds of key share one id space, so a single title table and a single rank table serve
 * them. The nested groups then go through flatten to become numbered lines, while flattenSorted
 * numbers positions without grouping.
 */
#include "search/ProductGrouping.h"

#include <algorithm>
#include <numeric>

namespace tivora {

void ProductGrouping::reset(const std::vector<Product>* products, const QString& otherTitle) {
    m_products = products;
    m_otherTitle = otherTitle;
    m_keysBuilt = false;
    // Ids are indexes into m_keyTitle, so the tables must be emptied together; an id left in
    // either hash would point at a title that is gone.
    m_subcategoryKey.clear();
    m_specificationKey.clear();
    m_keyBySpelling.clear();
    m_keyByCanonical.clear();
    m_keyTitle.clear();
    m_keyRank.clear();
}

int ProductGrouping::intern(const QString& key) {
    // A spelling seen before is found here without normalizing it again. A new one is normalized
    // once: "é" typed as "e" plus a combining accent misses here, finds the id of the composed "é"
    // below, and is then remembered under its own spelling.
    if (auto found = m_keyBySpelling.constFind(key); found != m_keyBySpelling.constEnd()) {
        return *found;
    }
    const QString canonical = key.normalized(QString::NormalizationForm_C);
    int id = m_keyByCanonical.value(canonical, -1);
    if (id < 0) {
        id = int(m_keyTitle.size());
        // The first spelling met names the group.
        m_keyTitle.push_back(key);
        m_keyByCanonical.insert(canonical, id);
    }
    m_keyBySpelling.insert(key, id);
    return id;
}

void ProductGrouping::ensureKeys() {
    if (m_keysBuilt) {
        return;
    }
    m_keysBuilt = true;
    const qsizetype count = m_products ? m_products->size() : 0;
    m_subcategoryKey.resize(count);
    m_specificationKey.resize(count);
    for (qsizetype position = 0; position < count; ++position) {
        const Product& product = (*m_products)[position];
        // A missing subcategory shares the key of a real one spelled like m_otherTitle, so both
        // land in one group. A subcategory that is present but empty keeps its own "" key.
        m_subcategoryKey[position] = intern(product.subcategory ? *product.subcategory : m_otherTitle);
        m_specificationKey[position] = intern(product.specifications);
    }
    std::vector<int> byOrder(m_keyTitle.size());
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::sort(byOrder.begin(), byOrder.end(),
              [this](int left, int right) { return ordinaryLess(m_keyTitle[left], m_keyTitle[right]); });
    // Ids follow the order of first meeting, ranks the order of titles. Each id gets a rank of its
    // own, so equal ranks mean equal keys.
    m_keyRank.assign(m_keyTitle.size(), 0);
    for (size_t rank = 0; rank < byOrder.size(); ++rank) {
        m_keyRank[byOrder[rank]] = int(rank);
    }
}

bool ProductGrouping::ordinaryLess(const QString& left, const QString& right) {
    // Comparing UTF-16 units instead would put characters stored as surrogate pairs before those
    // from U+E000 to U+FFFF.
    const QList<uint> a = left.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> b = right.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

ProductGrouping::Groups ProductGrouping::group(const std::vector<int>& positions) {
    ensureKeys();
    // Stable counting sort by specification rank, then by subcategory rank.
    const size_t keyCount = m_keyTitle.size();
    auto countingSort = [&](const std::vector<int>& input, const std::vector<int>& keyOf) {
        std::vector<int> start(keyCount + 1, 0);
        for (int position : input) {
            // Counting one slot higher makes the running sum give each rank's first output index.
            // Ranks 1, 0, 1 count as 0, 1, 2 and sum to 0, 1, 3, so rank 0 starts at index 0 and
            // rank 1 at index 1.
            ++start[m_keyRank[keyOf[position]] + 1];
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        std::vector<int> output(input.size());
        for (int position : input) {
            output[start[m_keyRank[keyOf[position]]]++] = position;
        }
        return output;
    };
    // The less significant key goes first: the second pass is stable, so specifications stay
    // ordered within each subcategory.
    const std::vector<int> ordered =
        countingSort(countingSort(positions, m_specificationKey), m_subcategoryKey);

    Groups groups;
    int currentSubcategory = -1, currentSpecification = -1;
    for (int position : ordered) {
        const int subcategory = m_subcategoryKey[position];
        const int specification = m_specificationKey[position];
        if (subcategory != currentSubcategory) {
            groups.push_back({m_keyTitle[subcategory], {}});
            currentSubcategory = subcategory;
            // The next subcategory may begin with the same specification key; without this no
            // specification group would be opened and back() would be called on an empty list.
            currentSpecification = -1;
        }
        if (specification != currentSpecification) {
            groups.back().specifications.push_back({m_keyTitle[specification], {}});
            currentSpecification = specification;
        }
        groups.back().specifications.back().positions.push_back(position);
    }
    return groups;
}

std::vector<ListItem> ProductGrouping::flatten(const Groups& groups) {
    std::vector<ListItem> lines;
    flatten(groups, lines);
    return lines;
}

std::vector<ListItem> ProductGrouping::flattenSorted(const std::vector<int>& positions) {
    std::vector<ListItem> lines;
    flattenSorted(positions, lines);
    return lines;
}

void ProductGrouping::flatten(const Groups& groups, std::vector<ListItem>& lines) {
    // Counted first so that the buffer grows at most once: a subcategory with two products without
    // specification and three under "128GB" takes 1 + 2 + 1 + 3 = 7 lines.
    size_t lineCount = 0;
    for (const SubcategoryGroup& subcategory : groups) {
        lineCount += 1;
        for (const SpecificationGroup& specification : subcategory.specifications) {
            lineCount += specification.positions.size() + (specification.specification.isEmpty() ? 0 : 1);
        }
    }
    lines.clear();
    lines.reserve(lineCount);
    int number = 0;
    for (const SubcategoryGroup& subcategory : groups) {
        // Headers use up numbers too and carry position -1, as they stand for no product.
        lines.push_back({ListItem::ItemType::subcategoryHeader, subcategory.subcategory, ++number, -1});
        for (const SpecificationGroup& specification : subcategory.specifications) {
            if (!specification.specification.isEmpty()) {
                lines.push_back(
                    {ListItem::ItemType::specificationHeader, specification.specification, ++number, -1});
            }
            for (int position : specification.positions) {
                lines.push_back({ListItem::ItemType::product, {}, ++number, position});
            }
        }
    }
}

void ProductGrouping::flattenSorted(const std::vector<int>& positions, std::vector<ListItem>& lines) {
    lines.clear();
    lines.reserve(positions.size());
    int number = 0;
    for (int position : positions) {
        lines.push_back({ListItem::ItemType::product, {}, ++number, position});
    }
}

} // namespace tivora

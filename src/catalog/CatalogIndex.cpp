/*
 * Answers lookups and searches over a loaded catalogue by working on entries kept in name order
 * beside the items they describe. A search folds its text and filters, turns category names into
 * numeric keys and the warehouse into per-table stock keys, then scans one joined byte buffer for
 * the words. Hits stay plain positions until the end, when they are expanded into products in the
 * same order. All methods here are const and read the same tables, which must therefore be filled
 * and agree with each other before the first call.
 */
#include "catalog/CatalogIndex.h"

#include "catalog/CollationOrder.h"
#include "catalog/TextFolding.h"
#include "platform/CompilerBuiltins.h"
#include "platform/MemoryPrefault.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tivora {

namespace {

// Overflow is possible only when the operands have opposite signs, so the sign of b alone tells
// the direction: subtracting a negative runs past the top, anything else past the bottom. For
// example, -2 minus the maximum gives the minimum.
std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (CompilerBuiltins::subtractOverflows(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return difference;
}

} // namespace

// The mask must be a power of two minus one, so that the AND keeps the low hash bits and yields a
// slot inside the table.
std::size_t CatalogIndex::codeSlot(const QString& code, std::size_t mask) {
    return static_cast<std::size_t>(qHash(code)) & mask;
}

// Open addressing with linear probing: a mismatch moves on to the next slot, wrapping at the end,
// and the first free slot proves the code absent. At least one slot must stay free, or a lookup of
// an unknown code would never end. The returned pointer refers into m_entries.
const CatalogIndex::Entry* CatalogIndex::entryByCode(const QString& code) const {
    // Without this check the mask of an empty table would wrap to the largest value and the loop
    // would read a slot that does not exist.
    if (m_entryByCode.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_entryByCode.size() - 1;
    for (std::size_t slot = codeSlot(code, mask); m_entryByCode[slot] != noEntry; slot = (slot + 1) & mask) {
        const std::uint32_t item = m_entryByCode[slot];
        if (m_catalog.items[item].code == code) {
            // Slots hold item numbers, while entries are sorted by name, so the number has to be
            // translated into a position first.
            return &m_entries[m_positionOfItem[item]];
        }
    }
    return nullptr;
}

// The name is looked up exactly as given, without the folding that search applies to categories.
std::optional<QString> CatalogIndex::locationCodeByName(const QString& name) const {
    const auto it = m_locationCodeByName.constFind(name);
    if (it == m_locationCodeByName.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QStringList CatalogIndex::warehouses() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_catalog.locations.size()));
    for (const Catalog::Location& location : m_catalog.locations) {
        names.append(location.name);
    }
    return names;
}

QStringList CatalogIndex::parentCategories() const {
    QSet<QString> seen;
    QStringList categories;
    for (const Entry& entry : entries()) {
        if (!seen.contains(entry.category)) {
            seen.insert(entry.category);
            categories.append(entry.category);
        }
    }
    CollationOrder::sort(categories, m_options.locale);
    return categories;
}

// Entries without a subcategory are skipped, so they add no blank name to the list.
QStringList CatalogIndex::subCategories() const {
    QSet<QString> seen;
    QStringList subcategories;
    for (const Entry& entry : entries()) {
        if (entry.subcategory && !seen.contains(*entry.subcategory)) {
            seen.insert(*entry.subcategory);
            subcategories.append(*entry.subcategory);
        }
    }
    CollationOrder::sort(subcategories, m_options.locale);
    return subcategories;
}

// Resolves the location once per key table, so that filling many products needs only an index into
// the result instead of a text comparison for each. The result runs parallel to m_keyTables; a
// null table, or one that lacks the location, leaves noKey in its place.
std::vector<std::uint32_t> CatalogIndex::keysForLocation(const QString& locationCode) const {
    std::vector<std::uint32_t> keys(m_keyTables.size(), noKey);
    for (std::size_t t = 0; t < m_keyTables.size(); ++t) {
        const StockMap::KeyTable* table = m_keyTables[t].table;
        if (!table) {
            continue;
        }
        const auto it = std::find(table->begin(), table->end(), locationCode);
        if (it != table->end()) {
            keys[t] = static_cast<std::uint32_t>(it - table->begin());
        }
    }
    return keys;
}

// A null chosenKeys keeps the entry's own stock figures; otherwise they are replaced by those of
// the chosen location.
void CatalogIndex::fillProduct(Product& product, const Entry& entry,
                               const std::vector<std::uint32_t>* chosenKeys) const {
    const Catalog::Item& item = *entry.item;
    product.name = entry.name;
    product.mpn = entry.code;
    product.category = entry.category;
    product.subcategory = entry.subcategory;
    if (entry.prices.needFullWidth) {
        product.price = PackedPrices::priceOf(item.price);
        // Derived from the price just set, so the order of these two lines matters.
        product.priceVAT = PackedPrices::withVat(product.price);
        product.priceIn = item.cost ? PackedPrices::priceOf(*item.cost) : std::nullopt;
    } else {
        product.price = entry.prices.get(PackedPrices::net);
        product.priceVAT = entry.prices.get(PackedPrices::vat);
        product.priceIn = entry.prices.get(PackedPrices::purchase);
    }
    product.specifications = entry.specifications;
    product.stock = entry.stock;
    product.order = entry.order;
    product.coming = entry.coming;
    if (chosenKeys) {
        // Zeroed first, so an item with no line at the chosen location still becomes a product,
        // with zero quantities.
        product.stock = product.order = product.coming = 0;
        const std::uint32_t key = (*chosenKeys)[entry.keyTable];
        if (key != noKey) {
            if (const auto line = item.stock.lineForKey(key)) {
                product.stock = line->stock;
                product.order = line->order;
                product.coming = line->coming;
            }
        }
    }
    // Computed last, from whichever figures were settled on above. It may be negative: stock 3
    // with order 5 gives -2.
    product.available = saturatingSubtract(product.stock, product.order);
    product.classification = entry.classification;
}

// Null positions mean every entry, whereas an empty list means no products; callers rely on the
// difference.
std::vector<Product> CatalogIndex::buildProducts(const std::vector<std::uint32_t>* positions,
                                                 const std::vector<std::uint32_t>* chosenKeys) const {
    const std::size_t count = positions ? positions->size() : m_entries.size();
    const auto entryAt = [&](std::size_t i) -> const Entry& {
        return m_entries[positions ? (*positions)[i] : i];
    };
    std::vector<Product> products;
    // Reserving the exact count fixes the buffer before its memory is prepared, and keeps
    // emplace_back from moving it later.
    products.reserve(count);
    MemoryPrefault::forWriting(products.data(), count * sizeof(Product));
    // Entries lie in name order, but the name and code texts they share with their items lie
    // anywhere, a filtered search skips through the entries, and a chosen warehouse reads each item's
    // stock: asking for those a few products ahead hides most of the waiting. Each product is filled right
    // after it is made, while its memory is still in the cache.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            const Entry& ahead = entryAt(i + 8);
            CompilerBuiltins::prefetch(&ahead);
            CompilerBuiltins::prefetch(ahead.name.constData());
            CompilerBuiltins::prefetch(ahead.code.constData());
            if (chosenKeys) {
                CompilerBuiltins::prefetch(ahead.item);
            }
        }
        fillProduct(products.emplace_back(), entryAt(i), chosenKeys);
    }
    return products;
}

// An unknown location code still gives a product, with zero quantities, unlike search, which
// returns nothing for an unknown warehouse.
Product CatalogIndex::makeProduct(const Entry& entry, const std::optional<QString>& locationCode) const {
    Product product;
    if (!locationCode) {
        fillProduct(product, entry, nullptr);
    } else {
        const std::vector<std::uint32_t> keys = keysForLocation(*locationCode);
        fillProduct(product, entry, &keys);
    }
    return product;
}

std::vector<Product> CatalogIndex::search(const ProductSearchParameters& parameters) const {
    std::vector<std::string> words;
    for (const QString& word : TextFolding::splitWords(TextFolding::fold(parameters.searchText))) {
        words.push_back(word.toStdString());
    }
    std::uint32_t categoryKey = 0;
    const QString category = TextFolding::fold(parameters.category);
    if (!category.isEmpty()) {
        categoryKey = m_foldedCategoryKeys.value(category, 0);
        // Key 0 means "no filter" further down, so an unknown category must end the search here,
        // or it would match everything.
        if (categoryKey == 0) {
            return {};
        }
    }
    std::uint32_t subcategoryKey = 0;
    const QString subcategory = TextFolding::fold(parameters.subcategory);
    if (!subcategory.isEmpty()) {
        subcategoryKey = m_foldedSubcategoryKeys.value(subcategory, 0);
        if (subcategoryKey == 0) {
            return {};
        }
    }
    if (parameters.warehouse.isEmpty()) {
        return searchWords(words, categoryKey, subcategoryKey, nullptr);
    }
    const auto code = locationCodeByName(parameters.warehouse);
    if (!code) {
        return {};
    }
    const std::vector<std::uint32_t> keys = keysForLocation(*code);
    return searchWords(words, categoryKey, subcategoryKey, &keys);
}

std::vector<Product> CatalogIndex::searchWords(const std::vector<std::string>& words,
                                               std::uint32_t categoryKey, std::uint32_t subcategoryKey,
                                               const std::vector<std::uint32_t>* chosenKeys) const {
    const auto passesFilters = [&](const Entry& entry) {
        return (categoryKey == 0 || entry.categoryKey == categoryKey) &&
               (subcategoryKey == 0 || entry.subcategoryKey == subcategoryKey);
    };
    // Hits are gathered as positions in name order first; the products are made afterwards.
    std::vector<std::uint32_t> hits;
    if (words.empty()) {
        if (categoryKey == 0 && subcategoryKey == 0) {
            return buildProducts(nullptr, chosenKeys);
        }
        for (std::size_t position = 0; position < m_entries.size(); ++position) {
            if (passesFilters(m_entries[position])) {
                hits.push_back(static_cast<std::uint32_t>(position));
            }
        }
        return buildProducts(&hits, chosenKeys);
    }

    // One scan of all haystacks for the longest word; the other words are then looked for only in the
    // haystacks where it was found.
    const auto longest =
        std::max_element(words.begin(), words.end(),
                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // Lengths are counted in UTF-8 bytes, and the first of equally long words wins.
    const std::string& needle = *longest;
    const char* base = m_haystacks.data();
    const std::size_t total = m_haystacks.size();
    std::size_t cursor = 0;
    std::size_t position = 0;
    while (cursor < total) {
        const void* hit = memmem(base + cursor, total - cursor, needle.data(), needle.size());
        if (!hit) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        // Finds the haystack holding the hit: the last one whose offset is not beyond it. With
        // offsets 0, 3, 6 and a hit at 3, upper_bound stops at 6, index 2, giving position 1. Hits
        // only move forward, so the search can start from the previous position.
        position = static_cast<std::size_t>(
            std::upper_bound(m_haystackOffsets.begin() + static_cast<std::ptrdiff_t>(position),
                             m_haystackOffsets.end(), static_cast<std::uint32_t>(at)) -
            m_haystackOffsets.begin() - 1);
        const std::size_t begin = m_haystackOffsets[position];
        // One byte separates neighbouring haystacks and is left out of the range; in the example
        // above, position 1 covers bytes 3 and 4.
        const std::size_t end = m_haystackOffsets[position + 1] - 1;
        if (at + needle.size() > end) {
            cursor = at + 1; // ran into the next haystack
            continue;
        }
        bool matches = passesFilters(m_entries[position]);
        for (auto word = words.begin(); matches && word != words.end(); ++word) {
            if (word != longest) {
                matches = memmem(base + begin, end - begin, word->data(), word->size()) != nullptr;
            }
        }
        if (matches) {
            hits.push_back(static_cast<std::uint32_t>(position));
        }
        // Moves on whether or not the entry matched, since neither the filters nor the other words
        // depend on where the longest word was found. Each entry is thus added at most once, and
        // hits stay in name order.
        cursor = end + 1;
    }
    return buildProducts(&hits, chosenKeys);
}

// Rows follow the order of the catalogue's locations, and locations where the item has no stock
// line are left out. An unknown code gives the same empty result as an item without lines.
std::vector<CatalogIndex::StockRow> CatalogIndex::warehouseStock(const QString& code) const {
    std::vector<StockRow> rows;
    const Entry* entry = entryByCode(code);
    if (!entry) {
        return rows;
    }
    for (const Catalog::Location& location : m_catalog.locations) {
        if (const auto line = entry->item->stock.line(location.code)) {
            rows.push_back({location.name, line->stock, line->order, line->coming});
        }
    }
    return rows;
}

} // namespace tivora

#pragma once

#include "catalog/Catalog.h"
#include "catalog/PackedPrices.h"
#include "models/Product.h"
#include "models/ProductSearchParameters.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tivora {

// The in-memory form of one catalogue: entries with their categories and folded search texts, look-ups
// by item code and location name, the search and the drop-down lists. Immutable once built, so any
// number of threads may read it at once; it is shared as std::shared_ptr<const CatalogIndex> and never
// copied or moved (entries point into it).
//
// Everything that does not depend on a query is worked out once when the index is built: the name
// order (sorted with the locale's collation, so searches emit hits already in order), the folded
// texts, prices as decimals, storage sizes, classifications and the stock sums over all locations.
// The entries are stored in that name order, so that a search reads memory front to back.
class CatalogIndex {
public:
    struct Options {
        // Without the cost right the index keeps no purchase prices at all: products have no priceIn
        // and the kept catalogue's items have no cost or lastCost.
        bool keepPurchasePrices = true;
        // The collation of name and drop-down order; the system's locale by default.
        QLocale locale;
    };

    using PackedPrices = tivora::PackedPrices;

    struct Entry {
        const Catalog::Item* item = nullptr; // points into catalog()
        QString category;                    // the group's name, or the group code when it names none
        std::optional<QString> subcategory;
        std::string_view haystack; // folded "name code", UTF-8; lives in the index

        // Query-independent parts of the item's product, the item's name and code included: a search
        // that reads entries in order then need not visit the items, which lie in catalogue order.
        QString name;
        QString code;
        PackedPrices prices;
        std::uint32_t categoryKey = 0;    // same key <=> same folded category
        std::uint32_t subcategoryKey = 0; // 0: no subcategory
        std::uint32_t keyTable = 0;       // which stock key table the item's map uses
        std::int64_t stock = 0;           // sums over all catalogue locations
        std::int64_t order = 0;
        std::int64_t coming = 0;
        QString specifications;
        QString classification;
    };

    // One location's stock line of an item.
    struct StockRow {
        QString location; // location name
        std::int64_t stock = 0;
        std::int64_t order = 0;
        std::int64_t coming = 0;
    };

    explicit CatalogIndex(Catalog catalog);
    CatalogIndex(Catalog catalog, const Options& options);
    CatalogIndex(const CatalogIndex&) = delete;
    CatalogIndex& operator=(const CatalogIndex&) = delete;

    // The entries in catalogue order. They are stored in name order, which is the order every search
    // reads them in; this view puts them back in the catalogue's order.
    class EntryList {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;
            const_iterator() = default;
            reference operator*() const { return m_list->operator[](m_at); }
            pointer operator->() const { return &**this; }
            const_iterator& operator++() {
                ++m_at;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++m_at;
                return before;
            }
            bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

        private:
            friend class EntryList;
            const_iterator(const EntryList* list, std::size_t at)
                : m_list(list)
                , m_at(at) {}
            const EntryList* m_list = nullptr;
            std::size_t m_at = 0;
        };

        std::size_t size() const { return m_positions->size(); }
        bool empty() const { return m_positions->empty(); }
        const Entry& operator[](std::size_t i) const { return (*m_entries)[(*m_positions)[i]]; }
        const Entry& at(std::size_t i) const { return (*m_entries)[m_positions->at(i)]; }
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }

    private:
        friend class CatalogIndex;
        EntryList(const std::vector<Entry>* entries, const std::vector<std::uint32_t>* positions)
            : m_entries(entries)
            , m_positions(positions) {}
        const std::vector<Entry>* m_entries;
        const std::vector<std::uint32_t>* m_positions;
    };

    const Catalog& catalog() const { return m_catalog; }
    // One entry per item, in catalogue order (items with the same code included).
    EntryList entries() const { return EntryList(&m_entries, &m_positionOfItem); }
    // The first entry with `code`, or nullptr.
    const Entry* entryByCode(const QString& code) const;
    // The code of the first location named `name` (exact, case-sensitive).
    std::optional<QString> locationCodeByName(const QString& name) const;
    bool keepsPurchasePrices() const { return m_options.keepPurchasePrices; }

    // Every location name in catalogue order, duplicates included.
    QStringList warehouses() const;
    // Distinct categories / subcategories, in the locale's case-insensitive order.
    QStringList parentCategories() const;
    QStringList subCategories() const;

    // Items whose folded name-and-code holds every word of the search text, filtered by category and
    // subcategory (compared folded), as products sorted by name. A warehouse name chooses whose stock the
    // products show; one that names no location gives no results. Tenant and exclude words are not read.
    std::vector<Product> search(const ProductSearchParameters& parameters) const;

    // The item's stock rows per location, in location order; empty for an unknown code.
    std::vector<StockRow> warehouseStock(const QString& code) const;

    // The product for one entry: stock figures of `locationCode`, or summed over all locations.
    Product makeProduct(const Entry& entry, const std::optional<QString>& locationCode) const;

private:
    // Stock key number of the chosen location, per key table; noKey where the table lacks it.
    static constexpr std::uint32_t noKey = 0xffffffffu;
    struct KeyTableInfo {
        const StockMap::KeyTable* table = nullptr;
        std::vector<std::int32_t> locationOfKey; // -1: names no location
    };

    // The build steps, in CatalogIndexBuilder.cpp.
    void build();
    // The slot of `code` in `m_entryByCode` before probing.
    static std::size_t codeSlot(const QString& code, std::size_t mask);
    void fillProduct(Product& product, const Entry& entry,
                     const std::vector<std::uint32_t>* chosenKeys) const;
    // Products for the entries at `positions` in name order, or for all entries.
    std::vector<Product> buildProducts(const std::vector<std::uint32_t>* positions,
                                       const std::vector<std::uint32_t>* chosenKeys) const;
    std::vector<std::uint32_t> keysForLocation(const QString& locationCode) const;
    std::vector<Product> searchWords(const std::vector<std::string>& words, std::uint32_t categoryKey,
                                     std::uint32_t subcategoryKey,
                                     const std::vector<std::uint32_t>* chosenKeys) const;

    Catalog m_catalog;
    Options m_options;
    std::vector<Entry> m_entries;                // in name order
    std::vector<std::uint32_t> m_positionOfItem; // item number -> entry number
    // Open addressing over item numbers (noEntry: free), keyed by the item code's hash: a hundred
    // thousand codes in a QHash would cost five times the memory.
    static constexpr std::uint32_t noEntry = 0xffffffffu;
    std::vector<std::uint32_t> m_entryByCode;
    QHash<QString, QString> m_locationCodeByName;

    // Classes and groups by code (first one wins), and the folded keys of categories and subcategories.
    QHash<QString, std::uint32_t> m_groupByCode;
    QHash<QString, std::uint32_t> m_classByCode;
    QHash<QString, std::uint32_t> m_foldedCategoryKeys;    // folded text -> key (from 1)
    QHash<QString, std::uint32_t> m_foldedSubcategoryKeys; // folded text -> key (from 1)
    std::vector<std::uint32_t> m_classSubcategoryKey;
    std::vector<KeyTableInfo> m_keyTables;

    // Haystacks laid out in name order, one after another with a 0 byte between them, so that a search
    // is a scan of one buffer and its hits come out sorted.
    std::string m_haystacks;
    std::vector<std::uint32_t> m_haystackOffsets; // entry number -> offset; one extra at the end
};

} // namespace tivora

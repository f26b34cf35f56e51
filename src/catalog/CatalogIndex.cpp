#include "catalog/CatalogIndex.h"

#include "catalog/CollationOrder.h"
#include "catalog/Parallel.h"
#include "catalog/SharedText.h"
#include "catalog/StorageCapacity.h"
#include "catalog/TextFolding.h"
#include "platform/MemoryPrefault.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string.h>
#include <thread>

namespace tivora {

namespace {

// Class codes that never give a product its subcategory (end-of-life, outlet, copies, demo units,
// configured-to-order); the product's classification still lists them.
bool isExcludedClass(const QString& code) {
    static const QSet<QString> excluded = {QStringLiteral("SLUTL"), QStringLiteral("OM"),
                                           QStringLiteral("COPY"), QStringLiteral("DEMO"),
                                           QStringLiteral("CTO")};
    return excluded.contains(code);
}

const Decimal& vatFactor() {
    static const Decimal factor = *Decimal::parse(std::string_view("1.25"));
    return factor;
}

// Stock sums stop at the 64-bit limits instead of wrapping around.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return difference;
}

// A price through its shortest round-trip text; nothing for 0.
std::optional<Decimal> priceDecimal(double value) {
    if (value == 0) {
        return std::nullopt;
    }
    return Decimal::fromDouble(value);
}

std::optional<Decimal> vatPrice(const std::optional<Decimal>& price) {
    if (!price) {
        return std::nullopt;
    }
    return (*price * vatFactor()).rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

bool pack(const std::optional<Decimal>& value, CatalogIndex::PackedPrices& out,
          CatalogIndex::PackedPrices::Which which) {
    if (!value) {
        return true;
    }
    const Decimal::Coefficient coefficient = value->coefficient();
    if (coefficient > std::numeric_limits<std::int64_t>::max() ||
        coefficient < std::numeric_limits<std::int64_t>::min() ||
        value->exponent() > std::numeric_limits<std::int16_t>::max() ||
        value->exponent() < std::numeric_limits<std::int16_t>::min()) {
        return false;
    }
    out.coefficient[which] = static_cast<std::int64_t>(coefficient);
    out.exponent[which] = static_cast<std::int16_t>(value->exponent());
    out.present |= static_cast<std::uint8_t>(1u << which);
    return true;
}

std::size_t codeSlot(const QString& code, std::size_t mask) {
    return static_cast<std::size_t>(qHash(code)) & mask;
}

// Repeated short texts (storage sizes, class lists) as kept shared texts, each looked up in the store once
// per thread.
class ChunkTexts {
public:
    QString get(const QString& text) {
        if (text.isEmpty()) {
            return QString();
        }
        auto it = m_texts.constFind(text);
        if (it == m_texts.constEnd()) {
            it = m_texts.insert(text, SharedText::get(text));
        }
        return it.value();
    }

private:
    QHash<QString, QString> m_texts;
};

// What an entry takes from its item's classes.
struct FromClasses {
    std::optional<QString> subcategory;
    std::uint32_t subcategoryKey = 0;
    QString classification;
};

FromClasses classesOf(const QStringList& codes, const QHash<QString, std::uint32_t>& classByCode,
                      const std::vector<Catalog::ItemClass>& classes,
                      const std::vector<std::uint32_t>& subcategoryKeys, ChunkTexts& texts) {
    // The first APPLE class names the subcategory; failing that, the first EXTRA class that is not
    // excluded. Codes that name no class are skipped.
    const Catalog::ItemClass* extra = nullptr;
    const Catalog::ItemClass* apple = nullptr;
    std::uint32_t extraIndex = 0, appleIndex = 0;
    for (const QString& code : codes) {
        const auto found = classByCode.constFind(code);
        if (found == classByCode.constEnd()) {
            continue;
        }
        const Catalog::ItemClass& itemClass = classes[*found];
        if (itemClass.type == QLatin1String("APPLE")) {
            apple = &itemClass;
            appleIndex = *found;
            break;
        }
        if (!extra && itemClass.type == QLatin1String("EXTRA") && !isExcludedClass(itemClass.code)) {
            extra = &itemClass;
            extraIndex = *found;
        }
    }
    FromClasses result;
    if (apple || extra) {
        result.subcategory = SharedText::get(apple ? apple->name : extra->name);
        result.subcategoryKey = subcategoryKeys[apple ? appleIndex : extraIndex];
    }
    result.classification = texts.get(codes.join(QLatin1Char(',')));
    return result;
}

} // namespace

CatalogIndex::CatalogIndex(Catalog catalog)
    : CatalogIndex(std::move(catalog), Options()) {}

CatalogIndex::CatalogIndex(Catalog catalog, const Options& options)
    : m_catalog(std::move(catalog))
    , m_options(options) {
    build();
}

void CatalogIndex::build() {
    auto& items = m_catalog.items;
    const std::size_t count = items.size();

    // Name order first, on a thread of its own: entries are made straight into name order, so they
    // wait for it, but the steps up to them do not.
    std::vector<std::uint32_t> sortedItems;
    std::thread collation([this, &items, &sortedItems] {
        sortedItems = CollationOrder::sortedPositions(
            items.size(), [&items](std::size_t i) -> const QString& { return items[i].name; },
            m_options.locale);
    });

    if (!m_options.keepPurchasePrices) {
        for (Catalog::Item& item : items) {
            item.cost.reset();
            item.lastCost.reset();
        }
    }

    // Groups and classes by code, the first of a repeated code winning.
    for (std::size_t c = m_catalog.groups.size(); c-- > 0;) {
        m_groupByCode.insert(m_catalog.groups[c].code, static_cast<std::uint32_t>(c));
    }
    for (std::size_t c = m_catalog.classes.size(); c-- > 0;) {
        m_classByCode.insert(m_catalog.classes[c].code, static_cast<std::uint32_t>(c));
    }
    const auto subcategoryKeyFor = [this](const QString& text) {
        const QString folded = TextFolding::fold(text);
        auto it = m_foldedSubcategoryKeys.constFind(folded);
        if (it == m_foldedSubcategoryKeys.constEnd()) {
            it = m_foldedSubcategoryKeys.insert(
                folded, static_cast<std::uint32_t>(m_foldedSubcategoryKeys.size() + 1));
        }
        return it.value();
    };
    m_classSubcategoryKey.reserve(m_catalog.classes.size());
    for (const Catalog::ItemClass& itemClass : m_catalog.classes) {
        m_classSubcategoryKey.push_back(subcategoryKeyFor(itemClass.name));
    }

    // Categories: the group's name, or the group code itself when it names no group. Items of one group
    // share the text; the key tells folded-equal categories apart from the rest.
    struct Category {
        QString text;
        std::uint32_t key;
    };
    std::vector<Category> categories;
    std::vector<std::uint32_t> categoryOfItem(count);
    {
        QHash<QString, std::uint32_t> byGroupCode;
        for (std::size_t i = 0; i < count; ++i) {
            const QString& code = items[i].group;
            auto it = byGroupCode.constFind(code);
            if (it == byGroupCode.constEnd()) {
                const auto group = m_groupByCode.constFind(code);
                const QString category =
                    group != m_groupByCode.constEnd() ? m_catalog.groups[*group].name : code;
                const QString folded = TextFolding::fold(category);
                auto key = m_foldedCategoryKeys.constFind(folded);
                if (key == m_foldedCategoryKeys.constEnd()) {
                    key = m_foldedCategoryKeys.insert(
                        folded, static_cast<std::uint32_t>(m_foldedCategoryKeys.size() + 1));
                }
                it = byGroupCode.insert(code, static_cast<std::uint32_t>(categories.size()));
                categories.push_back({SharedText::get(category), key.value()});
            }
            categoryOfItem[i] = *it;
        }
    }

    // Stock key tables: one per chunk of a decoded catalogue, one per map for maps made by hand.
    std::vector<std::uint32_t> keyTableOfItem(count);
    {
        QHash<QString, std::int32_t> locationByCode;
        for (std::size_t l = m_catalog.locations.size(); l-- > 0;) {
            locationByCode.insert(m_catalog.locations[l].code, static_cast<std::int32_t>(l));
        }
        QHash<const void*, std::uint32_t> tableNumbers;
        const StockMap::KeyTable* last = nullptr;
        std::uint32_t lastIndex = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const StockMap::KeyTable* table = items[i].stock.keyTable().get();
            if (table != last || i == 0) {
                const auto known = tableNumbers.constFind(table);
                if (known != tableNumbers.constEnd()) {
                    lastIndex = *known;
                } else {
                    KeyTableInfo info;
                    info.table = table;
                    if (table) {
                        info.locationOfKey.reserve(table->size());
                        for (const QString& key : *table) {
                            info.locationOfKey.push_back(locationByCode.value(key, -1));
                        }
                    }
                    lastIndex = static_cast<std::uint32_t>(m_keyTables.size());
                    tableNumbers.insert(table, lastIndex);
                    m_keyTables.push_back(std::move(info));
                }
                last = table;
            }
            keyTableOfItem[i] = lastIndex;
        }
    }

    // The look-ups by code and by location name read only the items and locations: they are made
    // meanwhile too.
    std::thread lookups([this, &items, count] {
        std::size_t slots = 16;
        while (slots < count * 2) {
            slots *= 2;
        }
        m_entryByCode.assign(slots, kNoEntry);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t slot = codeSlot(items[i].code, slots - 1);
            while (m_entryByCode[slot] != kNoEntry) {
                if (items[m_entryByCode[slot]].code == items[i].code) {
                    break; // the first item with a code stays
                }
                slot = (slot + 1) & (slots - 1);
            }
            if (m_entryByCode[slot] == kNoEntry) {
                m_entryByCode[slot] = static_cast<std::uint32_t>(i);
            }
        }
        for (std::size_t l = m_catalog.locations.size(); l-- > 0;) {
            m_locationCodeByName.insert(m_catalog.locations[l].name, m_catalog.locations[l].code);
        }
    });

    m_entries.reserve(count);
    MemoryPrefault::forWriting(m_entries.data(), count * sizeof(Entry));
    m_entries.resize(count);
    collation.join();
    m_positionOfItem.resize(count);
    for (std::size_t position = 0; position < count; ++position) {
        m_positionOfItem[sortedItems[position]] = static_cast<std::uint32_t>(position);
    }

    // Entries are made in blocks of positions in name order, each block folding its haystacks into a
    // buffer of its own; the buffers are joined below.
    const std::size_t blockSize = parallelBlockSize(count, 1024);
    std::vector<std::string> blockHaystacks(parallelBlockCount(count, blockSize));
    m_haystackOffsets.resize(count + 1);
    struct ThreadState {
        ChunkTexts texts;
        // Items share their class lists (the decoder makes one list per combination), and what an entry
        // takes from its classes depends on nothing else.
        QHash<std::pair<const void*, qsizetype>, FromClasses> byClassList;
    };
    parallelBlocks(
        count, blockSize, [] { return ThreadState(); },
        [&](ThreadState& state, std::size_t block, std::size_t begin, std::size_t end) {
            std::string& haystacks = blockHaystacks[block];
            for (std::size_t position = begin; position < end; ++position) {
                if (position + 4 < end) {
                    __builtin_prefetch(&items[sortedItems[position + 4]]);
                }
                const std::uint32_t itemNumber = sortedItems[position];
                const Catalog::Item& item = items[itemNumber];
                Entry& entry = m_entries[position];
                entry.item = &item;
                entry.name = item.name;
                entry.code = item.code;
                const Category& category = categories[categoryOfItem[itemNumber]];
                entry.category = category.text;
                entry.categoryKey = category.key;
                entry.keyTable = keyTableOfItem[itemNumber];

                const std::pair<const void*, qsizetype> classList(item.classes.constData(),
                                                                  item.classes.size());
                auto fromClasses = state.byClassList.constFind(classList);
                if (fromClasses == state.byClassList.constEnd()) {
                    fromClasses = state.byClassList.insert(
                        classList, classesOf(item.classes, m_classByCode, m_catalog.classes,
                                             m_classSubcategoryKey, state.texts));
                }
                entry.subcategory = fromClasses->subcategory;
                entry.subcategoryKey = fromClasses->subcategoryKey;
                entry.classification = fromClasses->classification;

                // Offsets are relative to the block's buffer until the buffers are joined.
                m_haystackOffsets[position] = static_cast<std::uint32_t>(haystacks.size());
                haystacks += TextFolding::foldToUtf8(QString(item.name + QLatin1Char(' ') + item.code));
                haystacks += '\0';

                const std::optional<Decimal> price = priceDecimal(item.price);
                const std::optional<Decimal> priceIn = item.cost ? priceDecimal(*item.cost) : std::nullopt;
                entry.prices.needFullWidth = !pack(price, entry.prices, PackedPrices::Net) ||
                                             !pack(vatPrice(price), entry.prices, PackedPrices::Vat) ||
                                             !pack(priceIn, entry.prices, PackedPrices::Purchase);

                entry.specifications = state.texts.get(extractStorageCapacity(item.name));

                // Keys that name no catalogue location are never read, so that the sum equals the sum of
                // the per-location rows.
                const std::vector<std::int32_t>& locationOfKey = m_keyTables[entry.keyTable].locationOfKey;
                item.stock.forEachLine([&](std::uint32_t key, const StockMap::Line& line) {
                    if (locationOfKey[key] < 0) {
                        return;
                    }
                    entry.stock = saturatingAdd(entry.stock, line.stock);
                    entry.order = saturatingAdd(entry.order, line.order);
                    entry.coming = saturatingAdd(entry.coming, line.coming);
                });
            }
        });

    // One buffer for all haystacks, blocks in position order.
    std::size_t total = 0;
    for (const std::string& haystacks : blockHaystacks) {
        total += haystacks.size();
    }
    m_haystacks.reserve(total);
    MemoryPrefault::forWriting(m_haystacks.data(), total);
    for (std::size_t block = 0; block < blockHaystacks.size(); ++block) {
        const std::uint32_t base = static_cast<std::uint32_t>(m_haystacks.size());
        const std::size_t end = std::min(count, (block + 1) * blockSize);
        for (std::size_t position = block * blockSize; position < end; ++position) {
            m_haystackOffsets[position] += base;
        }
        m_haystacks += blockHaystacks[block];
        blockHaystacks[block] = std::string();
    }
    m_haystackOffsets[count] = static_cast<std::uint32_t>(m_haystacks.size());
    for (std::size_t position = 0; position < count; ++position) {
        const std::uint32_t offset = m_haystackOffsets[position];
        m_entries[position].haystack =
            std::string_view(m_haystacks.data() + offset, m_haystackOffsets[position + 1] - offset - 1);
    }

    lookups.join();
}

std::optional<Decimal> CatalogIndex::PackedPrices::get(Which which) const {
    if (!(present & (1u << which))) {
        return std::nullopt;
    }
    return Decimal::fromParts(coefficient[which], exponent[which]);
}

const CatalogIndex::Entry* CatalogIndex::entryByCode(const QString& code) const {
    if (m_entryByCode.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_entryByCode.size() - 1;
    for (std::size_t slot = codeSlot(code, mask); m_entryByCode[slot] != kNoEntry; slot = (slot + 1) & mask) {
        const std::uint32_t item = m_entryByCode[slot];
        if (m_catalog.items[item].code == code) {
            return &m_entries[m_positionOfItem[item]];
        }
    }
    return nullptr;
}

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

std::vector<std::uint32_t> CatalogIndex::keysForLocation(const QString& locationCode) const {
    std::vector<std::uint32_t> keys(m_keyTables.size(), kNoKey);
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

void CatalogIndex::fillProduct(Product& product, const Entry& entry,
                               const std::vector<std::uint32_t>* chosenKeys) const {
    const Catalog::Item& item = *entry.item;
    product.name = entry.name;
    product.mpn = entry.code;
    product.category = entry.category;
    product.subcategory = entry.subcategory;
    if (entry.prices.needFullWidth) {
        product.price = priceDecimal(item.price);
        product.priceVAT = vatPrice(product.price);
        product.priceIn = item.cost ? priceDecimal(*item.cost) : std::nullopt;
    } else {
        product.price = entry.prices.get(PackedPrices::Net);
        product.priceVAT = entry.prices.get(PackedPrices::Vat);
        product.priceIn = entry.prices.get(PackedPrices::Purchase);
    }
    product.specifications = entry.specifications;
    product.stock = entry.stock;
    product.order = entry.order;
    product.coming = entry.coming;
    if (chosenKeys) {
        product.stock = product.order = product.coming = 0;
        const std::uint32_t key = (*chosenKeys)[entry.keyTable];
        if (key != kNoKey) {
            if (const auto line = item.stock.lineForKey(key)) {
                product.stock = line->stock;
                product.order = line->order;
                product.coming = line->coming;
            }
        }
    }
    product.available = saturatingSubtract(product.stock, product.order);
    product.classification = entry.classification;
}

std::vector<Product> CatalogIndex::buildProducts(const std::vector<std::uint32_t>* positions,
                                                 const std::vector<std::uint32_t>* chosenKeys) const {
    const std::size_t count = positions ? positions->size() : m_entries.size();
    const auto entryAt = [&](std::size_t i) -> const Entry& {
        return m_entries[positions ? (*positions)[i] : i];
    };
    std::vector<Product> products;
    products.reserve(count);
    MemoryPrefault::forWriting(products.data(), count * sizeof(Product));
    // Entries lie in name order, but the name and code texts they share with their items lie
    // anywhere, a filtered search skips through the entries, and a chosen warehouse reads each item's
    // stock: asking for those a few products ahead hides most of the waiting. Each product is filled right
    // after it is made, while its memory is still in the cache.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            const Entry& ahead = entryAt(i + 8);
            __builtin_prefetch(&ahead);
            __builtin_prefetch(ahead.name.constData());
            __builtin_prefetch(ahead.code.constData());
            if (chosenKeys) {
                __builtin_prefetch(ahead.item);
            }
        }
        fillProduct(products.emplace_back(), entryAt(i), chosenKeys);
    }
    return products;
}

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
        position = static_cast<std::size_t>(
            std::upper_bound(m_haystackOffsets.begin() + static_cast<std::ptrdiff_t>(position),
                             m_haystackOffsets.end(), static_cast<std::uint32_t>(at)) -
            m_haystackOffsets.begin() - 1);
        const std::size_t begin = m_haystackOffsets[position];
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
        cursor = end + 1;
    }
    return buildProducts(&hits, chosenKeys);
}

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

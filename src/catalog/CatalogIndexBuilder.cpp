#include "catalog/CatalogIndex.h"
#include "catalog/CollationOrder.h"
#include "catalog/Parallel.h"
#include "catalog/SharedText.h"
#include "catalog/StorageCapacity.h"
#include "catalog/TextFolding.h"
#include "platform/CompilerBuiltins.h"
#include "platform/MemoryPrefault.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string.h>

// Building the index: name order, entries, keys, stock sums, haystacks and look-ups. The queries are in
// CatalogIndex.cpp.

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

// Stock sums stop at the 64-bit limits instead of wrapping around.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (CompilerBuiltins::addOverflows(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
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
    // What the helper threads throw (a failed allocation, a thread that cannot start) comes out of the
    // build once all of them have ended.
    std::vector<std::uint32_t> sortedItems;
    HelperThreads helpers;
    const std::size_t collation = helpers.start([this, &items, &sortedItems] {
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
    helpers.start([this, &items, count] {
        std::size_t slots = 16;
        while (slots < count * 2) {
            slots *= 2;
        }
        m_entryByCode.assign(slots, noEntry);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t slot = codeSlot(items[i].code, slots - 1);
            while (m_entryByCode[slot] != noEntry) {
                if (items[m_entryByCode[slot]].code == items[i].code) {
                    break; // the first item with a code stays
                }
                slot = (slot + 1) & (slots - 1);
            }
            if (m_entryByCode[slot] == noEntry) {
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
    helpers.join(collation);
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
                    CompilerBuiltins::prefetch(&items[sortedItems[position + 4]]);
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

                const std::optional<Decimal> price = PackedPrices::priceOf(item.price);
                const std::optional<Decimal> priceIn =
                    item.cost ? PackedPrices::priceOf(*item.cost) : std::nullopt;
                entry.prices.needFullWidth =
                    !entry.prices.set(PackedPrices::net, price) ||
                    !entry.prices.set(PackedPrices::vat, PackedPrices::withVat(price)) ||
                    !entry.prices.set(PackedPrices::purchase, priceIn);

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

    helpers.joinAllAndRethrow();
}

} // namespace tivora

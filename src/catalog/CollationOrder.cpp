#include "catalog/CollationOrder.h"

#include "catalog/Parallel.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <mutex>
#include <numeric>

namespace tivora {

namespace {

// Without a real locale Qt's collator compares case-insensitively but builds case-sensitive sort keys,
// so the C locale gets keys of its own: the case-folded text, compared by code unit.
bool isCLocale(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

QCollator makeCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::vector<std::uint32_t> CollationOrder::sortedPositions(const std::vector<QString>& texts,
                                                           const QLocale& locale) {
    // Catalogues repeat names (one product under several regional codes), so each distinct text is
    // collated once and every text then takes its distinct text's rank.
    std::vector<QString> distinct;
    std::vector<std::uint32_t> distinctOf(texts.size());
    {
        QHash<QString, std::uint32_t> seen;
        seen.reserve(static_cast<qsizetype>(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto it = seen.constFind(texts[i]);
            if (it != seen.constEnd()) {
                distinctOf[i] = *it;
            } else {
                distinctOf[i] = static_cast<std::uint32_t>(distinct.size());
                seen.insert(texts[i], distinctOf[i]);
                distinct.push_back(texts[i]);
            }
        }
    }
    const std::vector<std::uint32_t> distinctOrder = sortedDistinct(distinct, locale);
    std::vector<std::uint32_t> rank(distinct.size());
    for (std::size_t r = 0; r < distinctOrder.size(); ++r) {
        rank[distinctOrder[r]] = static_cast<std::uint32_t>(r);
    }
    // Counting sort by rank keeps texts of equal rank in their original order.
    std::vector<std::uint32_t> start(distinct.size() + 1, 0);
    for (std::uint32_t d : distinctOf) {
        ++start[rank[d] + 1];
    }
    for (std::size_t r = 1; r < start.size(); ++r) {
        start[r] += start[r - 1];
    }
    std::vector<std::uint32_t> order(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        order[start[rank[distinctOf[i]]]++] = static_cast<std::uint32_t>(i);
    }
    return order;
}

std::vector<std::uint32_t> CollationOrder::sortedDistinct(const std::vector<QString>& texts,
                                                          const QLocale& locale) {
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    if (isCLocale(locale)) {
        std::vector<QString> keys(texts.size());
        parallelFor(texts.size(), 4096, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                keys[i] = texts[i].toCaseFolded();
            }
        });
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        return order;
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    {
        // QCollatorSortKey has no default state, so each chunk fills its own list.
        std::vector<std::vector<QCollatorSortKey>> chunks(kMaxParallelChunks);
        std::vector<std::pair<std::size_t, std::size_t>> ranges(kMaxParallelChunks);
        std::size_t used = 0;
        std::mutex mutex;
        parallelFor(texts.size(), 4096, [&](std::size_t begin, std::size_t end) {
            const QCollator collator = makeCollator(locale);
            std::vector<QCollatorSortKey> local;
            local.reserve(end - begin);
            for (std::size_t i = begin; i < end; ++i) {
                local.push_back(collator.sortKey(texts[i]));
            }
            std::lock_guard lock(mutex);
            chunks[used] = std::move(local);
            ranges[used] = {begin, end};
            ++used;
        });
        std::vector<std::size_t> byStart(used);
        std::iota(byStart.begin(), byStart.end(), std::size_t(0));
        std::sort(byStart.begin(), byStart.end(),
                  [&](std::size_t a, std::size_t b) { return ranges[a].first < ranges[b].first; });
        for (std::size_t c : byStart) {
            for (QCollatorSortKey& key : chunks[c]) {
                keys.push_back(std::move(key));
            }
        }
    }
    // Ties go by original position, which makes the order total and the sort stable.
    parallelSort(order, 8192, [&](std::uint32_t a, std::uint32_t b) {
        const int result = keys[a].compare(keys[b]);
        return result < 0 || (result == 0 && a < b);
    });
    return order;
}

void CollationOrder::sort(QStringList& texts, const QLocale& locale) {
    if (isCLocale(locale)) {
        std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() < b.toCaseFolded();
        });
        return;
    }
    const QCollator collator = makeCollator(locale);
    std::stable_sort(texts.begin(), texts.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

} // namespace tivora

/*
 * Orders texts by locale and without regard to case, ranking distinct texts instead of comparing
 * all of them pairwise. sortedPositions numbers the distinct texts shard by shard, has
 * distinctRanks rank them, then places the positions with a counting sort. distinctRanks works
 * with case-folded text for the C locale, byte keys where CollationKeys is available, and Qt's
 * sort keys otherwise. sort orders a list in place by direct comparison. Positions are 32 bits
 * wide, so the number of texts must fit in that.
 */
#include "catalog/CollationOrder.h"

#include "catalog/Parallel.h"
#include "platform/CollationKeys.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <iterator>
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

std::vector<std::uint32_t> CollationOrder::sortedPositions(std::size_t count, const TextAt& textAt,
                                                           const QLocale& locale) {
    // Catalogues repeat names (one product under several regional codes), so each distinct text is
    // collated once and every text then takes its distinct text's rank. Finding the distinct texts is
    // split by hash into shards that run side by side.
    std::vector<std::size_t> hashes(count);
    // textAt is called from several threads at once, here and in the shards. The references it
    // returns must stay valid after the call, because their addresses are kept for ranking.
    parallelFor(count, 8192, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            hashes[i] = qHash(textAt(i));
        }
    });
    constexpr std::size_t shards = maxParallelChunks;
    std::vector<std::uint32_t> distinctOf(count);           // shard-local number until made global below
    std::vector<std::vector<std::uint32_t>> firsts(shards); // per shard: local number -> first text
    // Equal texts have equal hashes and so meet in the same shard. Each shard reads all the hashes
    // but writes only its own list and its own members' entries in distinctOf, so the threads need
    // no lock.
    parallelFor(shards, 1, [&](std::size_t shardBegin, std::size_t shardEnd) {
        for (std::size_t shard = shardBegin; shard < shardEnd; ++shard) {
            std::size_t members = 0;
            for (std::size_t i = 0; i < count; ++i) {
                members += hashes[i] % shards == shard;
            }
            // The size stays a power of two so that a mask can wrap the slot number, and at least
            // twice the members so that probing always meets a free slot. With 20 members it grows
            // from 16 to 32 to 64.
            std::size_t slots = 16;
            while (slots < members * 2) {
                slots *= 2;
            }
            std::vector<std::uint32_t> table(slots, 0); // local number + 1; 0: free
            std::vector<std::uint32_t>& first = firsts[shard];
            for (std::size_t i = 0; i < count; ++i) {
                if (hashes[i] % shards != shard) {
                    continue;
                }
                // Hashes in one shard share their remainder, so the quotient picks the slot and
                // spreads them better. With 8 shards, hash 43 belongs to shard 3 and starts at
                // slot 5 of 16.
                std::size_t slot = (hashes[i] / shards) & (slots - 1);
                while (table[slot] != 0) {
                    const std::uint32_t other = first[table[slot] - 1];
                    // Comparing the stored hashes first spares most text comparisons; the texts
                    // still decide, as different ones can share a hash.
                    if (hashes[other] == hashes[i] && textAt(other) == textAt(i)) {
                        break;
                    }
                    slot = (slot + 1) & (slots - 1);
                }
                if (table[slot] == 0) {
                    first.push_back(static_cast<std::uint32_t>(i));
                    // The size after the push is the new local number plus one, the form the table
                    // keeps so that 0 can mean free.
                    table[slot] = static_cast<std::uint32_t>(first.size());
                }
                distinctOf[i] = table[slot] - 1;
            }
        }
    });
    std::vector<std::uint32_t> shardBase(shards + 1, 0);
    std::vector<const QString*> distinct;
    for (std::size_t shard = 0; shard < shards; ++shard) {
        // Running sums make the local numbers global: shards with 3, 0 and 2 distinct texts start
        // at 0, 3 and 3. The pointers are added in the same shard order, so a global number is
        // also an index into distinct.
        shardBase[shard + 1] = shardBase[shard] + static_cast<std::uint32_t>(firsts[shard].size());
        for (std::uint32_t i : firsts[shard]) {
            distinct.push_back(&textAt(i));
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        distinctOf[i] += shardBase[hashes[i] % shards];
    }

    const std::vector<std::uint32_t> rank = distinctRanks(distinct, locale);
    // Counting sort by rank keeps texts of equal rank in their original order.
    std::vector<std::uint32_t> start(distinct.size() + 1, 0);
    for (std::uint32_t d : distinctOf) {
        // Counting one place further up makes the running sum give each rank's first position:
        // ranks used 2, 1 and 3 times start at 0, 2 and 3.
        ++start[rank[d] + 1];
    }
    for (std::size_t r = 1; r < start.size(); ++r) {
        start[r] += start[r - 1];
    }
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each placement moves its rank's start on to the next free position.
        order[start[rank[distinctOf[i]]]++] = static_cast<std::uint32_t>(i);
    }
    return order;
}

namespace {

// Ranks from an order sorted by keys: equal keys, equal rank.
template <typename Key, typename Compare>
std::vector<std::uint32_t> ranksOf(const std::vector<std::uint32_t>& order, const std::vector<Key>& keys,
                                   Compare compare) {
    std::vector<std::uint32_t> rank(order.size());
    std::uint32_t current = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        // Only neighbours are compared, so order must already be sorted by the same comparison.
        // Sorted keys a, a, b give ranks 0, 0, 1, stored under each text's own number rather than
        // its sorted position.
        if (r > 0 && compare(keys[order[r - 1]], keys[order[r]]) != 0) {
            ++current;
        }
        rank[order[r]] = current;
    }
    return rank;
}

} // namespace

std::vector<std::uint32_t> CollationOrder::distinctRanks(const std::vector<const QString*>& texts,
                                                         const QLocale& locale) {
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    if (isCLocale(locale)) {
        std::vector<QString> keys(texts.size());
        parallelFor(texts.size(), 4096, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                keys[i] = texts[i]->toCaseFolded();
            }
        });
        // This sort need not be stable: texts with equal keys get the same rank, whichever comes
        // first.
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        return ranksOf(order, keys, [](const QString& a, const QString& b) { return a.compare(b); });
    }
    // Both branches below use this block size for cutting the work and for counting the blocks,
    // and the byte keys use it again to find a text's block. The three uses must agree.
    const std::size_t blockSize = parallelBlockSize(texts.size(), 512);
    // This object only answers whether byte keys can be had; each thread then makes one of its
    // own.
    if (CollationKeys(locale).isAvailable()) {
        // Plain byte keys, each block's in one buffer of its own.
        std::vector<std::string> blockKeys(parallelBlockCount(texts.size(), blockSize));
        std::vector<std::size_t> offsets(texts.size());
        parallelBlocks(
            texts.size(), blockSize, [&locale] { return CollationKeys(locale); },
            [&](const CollationKeys& collation, std::size_t block, std::size_t begin, std::size_t end) {
                std::string& bytes = blockKeys[block];
                bytes.reserve((end - begin) * 64);
                for (std::size_t i = begin; i < end; ++i) {
                    // An offset is kept rather than a pointer, because a later append may move the
                    // buffer when it outgrows the reserved space.
                    offsets[i] = bytes.size();
                    collation.append(*texts[i], bytes);
                }
            });
        // Pointers are taken only now that all blocks are filled and the buffers no longer grow.
        std::vector<const char*> keys(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            keys[i] = blockKeys[i / blockSize].data() + offsets[i];
        }
        // strcmp reads up to a zero byte, so this relies on append ending each key with one and
        // putting none inside it.
        parallelSort(order, 8192,
                     [&](std::uint32_t a, std::uint32_t b) { return std::strcmp(keys[a], keys[b]) < 0; });
        return ranksOf(order, keys, [](const char* a, const char* b) { return std::strcmp(a, b); });
    }
    // QCollatorSortKey has no default state, so each block fills a list of its own.
    std::vector<std::vector<QCollatorSortKey>> blockKeys(parallelBlockCount(texts.size(), blockSize));
    parallelBlocks(
        texts.size(), blockSize, [&locale] { return makeCollator(locale); },
        [&](const QCollator& collator, std::size_t block, std::size_t begin, std::size_t end) {
            std::vector<QCollatorSortKey>& local = blockKeys[block];
            local.reserve(end - begin);
            for (std::size_t i = begin; i < end; ++i) {
                local.push_back(collator.sortKey(*texts[i]));
            }
        });
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::vector<QCollatorSortKey>& block : blockKeys) {
        // Joining the blocks in order puts the key of text i at index i, whichever thread made it.
        std::move(block.begin(), block.end(), std::back_inserter(keys));
    }
    parallelSort(order, 8192, [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    return ranksOf(order, keys,
                   [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); });
}

void CollationOrder::sort(QStringList& texts, const QLocale& locale) {
    if (isCLocale(locale)) {
        // The text is folded anew in each comparison, unlike in distinctRanks, which folds each
        // text once.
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

#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tivora {

// Ascending localized, case-insensitive order of texts, as users of `locale` expect it. Texts that
// compare equal keep their original order.
class CollationOrder {
public:
    using TextAt = std::function<const QString&(std::size_t)>;

    // Positions of `count` texts (`textAt(i)` is text i) in sorted order. Sort keys are made once per
    // distinct text (in parallel for large lists) instead of comparing texts pairwise.
    static std::vector<std::uint32_t> sortedPositions(std::size_t count, const TextAt& textAt,
                                                      const QLocale& locale);
    static void sort(QStringList& texts, const QLocale& locale);

private:
    // For texts that are all different: each text's rank in sorted order, texts that compare equal
    // sharing one rank.
    static std::vector<std::uint32_t> distinctRanks(const std::vector<const QString*>& texts,
                                                    const QLocale& locale);
};

} // namespace tivora

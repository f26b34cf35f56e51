#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tivora {

// Ascending localized, case-insensitive order of texts, as users of `locale` expect it. Texts that
// compare equal keep their original order.
class CollationOrder {
public:
    // Positions of `texts` in sorted order. Sort keys are made once per text (in parallel for large
    // lists) instead of comparing texts pairwise.
    static std::vector<std::uint32_t> sortedPositions(const std::vector<QString>& texts,
                                                      const QLocale& locale);
    static void sort(QStringList& texts, const QLocale& locale);

private:
    // The same for texts that are all different.
    static std::vector<std::uint32_t> sortedDistinct(const std::vector<QString>& texts,
                                                     const QLocale& locale);
};

} // namespace tivora

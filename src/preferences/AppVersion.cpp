/*
 * Parses dotted version numbers and orders them part by part as numbers, so 1.10 is newer than
 * 1.9. The original text is kept next to the parts for display.
 */
#include "preferences/AppVersion.h"

#include <QList>
#include <algorithm>

namespace tivora {

namespace {

constexpr qsizetype maxParts = 4;
// Nine digits always fit an unsigned int.
constexpr qsizetype maxDigits = 9;

} // namespace

std::optional<AppVersion> AppVersion::parse(QStringView text) {
    AppVersion version;
    for (const QStringView part : text.split(QLatin1Char('.'))) {
        // Empty parts rule out "", "1." and "1..2". The count is tested before adding, so a fifth
        // part fails.
        if (part.isEmpty() || part.size() > maxDigits || version.m_parts.size() == maxParts) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned>(c.unicode() - '0');
        }
        version.m_parts.push_back(value);
    }
    version.m_text = text.toString();
    return version;
}

std::strong_ordering AppVersion::operator<=>(const AppVersion& other) const {
    // Missing parts count as zero.
    const size_t count = std::max(m_parts.size(), other.m_parts.size());
    // The first differing part decides: 1.2 equals 1.2.0 but is older than 1.2.1.
    for (size_t i = 0; i < count; ++i) {
        const unsigned mine = i < m_parts.size() ? m_parts[i] : 0;
        const unsigned theirs = i < other.m_parts.size() ? other.m_parts[i] : 0;
        if (mine != theirs) {
            return mine <=> theirs;
        }
    }
    return std::strong_ordering::equal;
}

} // namespace tivora

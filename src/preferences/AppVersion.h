#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <optional>
#include <vector>

namespace tivora {

// A release version as the updater compares it: one to four dot-separated whole numbers ("1", "1.2",
// "2.10.3"), compared number by number, so "1.10" is newer than "1.9" and "1.2" equals "1.2.0".
class AppVersion {
public:
    // Nothing for anything else: empty parts, signs, spaces, letters or suffixes ("1.2-beta"), more
    // than four parts, or a part above 999999999.
    static std::optional<AppVersion> parse(QStringView text);

    QString text() const { return m_text; }

    std::strong_ordering operator<=>(const AppVersion& other) const;
    bool operator==(const AppVersion& other) const { return (*this <=> other) == 0; }

private:
    std::vector<unsigned> m_parts;
    QString m_text;
};

} // namespace tivora

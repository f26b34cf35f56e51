#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

namespace tivora {

// Search texts are compared case- and diacritic-insensitively and without a locale: "CAFÉ", "Café" and
// "cafe" all fold to "cafe".
class TextFolding {
public:
    // Decomposes, drops non-spacing marks, case-folds and recomposes. ASCII text only needs its capital
    // letters lowered, which is most of a catalogue.
    static QString fold(QStringView text);
    // The folded text as UTF-8, the form the index searches in.
    static std::string foldToUtf8(QStringView text);

    // Splits at every character of the Unicode White_Space set (blanks, tabs, line breaks, no-break
    // spaces, ...). No empty words.
    static QStringList splitWords(QStringView text);
    static bool isWhiteSpace(char32_t c);
};

} // namespace tivora

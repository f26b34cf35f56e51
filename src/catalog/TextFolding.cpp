/*
 * Folds texts for comparison by removing non-spacing marks and case, and splits texts into words
 * at white space. Folding takes one of three paths by content: ASCII is folded by arithmetic, text
 * within the table's two ranges is joined from ready-made pieces, and the rest goes through
 * foldSlowly(). The table is itself filled by foldSlowly(), so that function sets the result the
 * table path gives.
 */
#include "catalog/TextFolding.h"

#include <cstddef>

namespace tivora {

namespace {

// Latin letters with accents and typographic punctuation (dashes, quotes) fill most non-ASCII catalogue
// names. Each of these characters folds on its own: none is or becomes a combining character, so nothing
// can recompose across characters. Their folded forms are worked out once and looked up.
constexpr char16_t latinEnd = 0x250;
constexpr char16_t punctuationBegin = 0x2000;
constexpr char16_t punctuationEnd = 0x2070;
// 592 Latin positions followed by 112 for punctuation, 704 in all.
constexpr std::size_t tableSize = latinEnd + (punctuationEnd - punctuationBegin);

struct CharacterTable {
    QString folded[tableSize];
    std::string foldedUtf8[tableSize];
};

QString foldSlowly(QStringView text);

// Table position of `c`, or -1 when it must take the slow path.
int tablePosition(char16_t c) {
    if (c < latinEnd) {
        return c;
    }
    if (c >= punctuationBegin && c < punctuationEnd) {
        // The second range follows directly on the first: U+2013 lands at 592 + 19 = 611.
        return latinEnd + (c - punctuationBegin);
    }
    return -1;
}

const CharacterTable& characterTable() {
    // Built on first use, and the language lets one thread build it while others wait. The filling
    // must call foldSlowly() and not fold(), which would enter this function again during the
    // initialization.
    static const CharacterTable table = [] {
        CharacterTable t;
        const auto fill = [&t](char16_t c) {
            const QChar character(c);
            const int position = tablePosition(c);
            t.folded[position] = foldSlowly(QStringView(&character, 1));
            t.foldedUtf8[position] = t.folded[position].toStdString();
        };
        for (char16_t c = 0; c < latinEnd; ++c) {
            fill(c);
        }
        for (char16_t c = punctuationBegin; c < punctuationEnd; ++c) {
            fill(c);
        }
        return t;
    }();
    return table;
}

// A single character outside the table sends the whole text down the slow path, since it could be
// a combining mark that belongs to its neighbour.
bool isInTable(QStringView text) {
    for (QChar c : text) {
        if (tablePosition(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

QString foldSlowly(QStringView text) {
    // Decomposing first splits an accented letter into base and mark, so the mark can be dropped:
    // "É" becomes "E" plus an accent, then "E", then "e".
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString unmarked;
    unmarked.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        // The category belongs to the whole code point, so a surrogate pair is tested and kept or
        // dropped as one. An unpaired surrogate falls to the branch below and is kept.
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
            const QChar low = decomposed[i + 1];
            ++i;
            if (QChar::category(QChar::surrogateToUcs4(c, low)) != QChar::Mark_NonSpacing) {
                unmarked.append(c);
                unmarked.append(low);
            }
        } else if (c.category() != QChar::Mark_NonSpacing) {
            unmarked.append(c);
        }
    }
    return unmarked.toCaseFolded().normalized(QString::NormalizationForm_C);
}

} // namespace

QString TextFolding::fold(QStringView text) {
    if (isAscii(text)) {
        // ASCII folds one to one, so the length is known and each position is written exactly
        // once.
        QString folded(text.size(), Qt::Uninitialized);
        QChar* out = folded.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
        }
        return folded;
    }
    if (isInTable(text)) {
        const CharacterTable& table = characterTable();
        QString folded;
        folded.reserve(text.size());
        for (QChar c : text) {
            folded += table.folded[tablePosition(c.unicode())];
        }
        return folded;
    }
    return foldSlowly(text);
}

std::string TextFolding::foldToUtf8(QStringView text) {
    if (isAscii(text)) {
        std::string folded(static_cast<std::size_t>(text.size()), '\0');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            folded[static_cast<std::size_t>(i)] =
                static_cast<char>(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
        }
        return folded;
    }
    if (isInTable(text)) {
        const CharacterTable& table = characterTable();
        std::string folded;
        // Only a starting size: folded characters can take several bytes in UTF-8, and the string
        // grows when needed.
        folded.reserve(static_cast<std::size_t>(text.size()) + 8);
        for (QChar c : text) {
            folded += table.foldedUtf8[tablePosition(c.unicode())];
        }
        return folded;
    }
    // Both shortcuts have been ruled out by now, so fold() ends in foldSlowly().
    return fold(text).toStdString();
}

bool TextFolding::isWhiteSpace(char32_t c) {
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // U+200B, just past this range, does not separate words.
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringList TextFolding::splitWords(QStringView text) {
    QStringList words;
    // -1 means that no word is open. Runs of white space and those at either end therefore give no
    // empty words: " a  b " yields "a" and "b".
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every White_Space character is in the basic plane, so UTF-16 units can be tested one by one.
        if (isWhiteSpace(text[i].unicode())) {
            if (start >= 0) {
                words.append(text.mid(start, i - start).toString());
                start = -1;
            }
        } else if (start < 0) {
            start = i;
        }
    }
    // A word that reaches the end of the text has no white space after it to close it.
    if (start >= 0) {
        words.append(text.mid(start).toString());
    }
    return words;
}

} // namespace tivora

#include "catalog/TextFolding.h"

namespace tivora {

namespace {

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

QString TextFolding::fold(QStringView text) {
    if (isAscii(text)) {
        QString folded(text.size(), Qt::Uninitialized);
        QChar* out = folded.data();
        for (QChar c : text) {
            const char16_t u = c.unicode();
            *out++ = QChar(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
        }
        return folded;
    }
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString unmarked;
    unmarked.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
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
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringList TextFolding::splitWords(QStringView text) {
    QStringList words;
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
    if (start >= 0) {
        words.append(text.mid(start).toString());
    }
    return words;
}

} // namespace tivora

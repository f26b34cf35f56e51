#include "catalog/StorageCapacity.h"

namespace tivora {

namespace {

// A word character for \b: letters, numbers and the underscore.
bool isWordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    return QChar::isLetter(c) || QChar::isNumber(c);
}

bool isDigit(char32_t c) {
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return QChar::isDigit(c);
}

struct CodePoint {
    char32_t value;
    qsizetype length;
};

CodePoint codePointAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    }
    return {c.unicode(), 1};
}

CodePoint codePointBefore(QStringView text, qsizetype i) {
    const QChar c = text[i - 1];
    if (c.isLowSurrogate() && i >= 2 && text[i - 2].isHighSurrogate()) {
        return {QChar::surrogateToUcs4(text[i - 2], c), 2};
    }
    return {c.unicode(), 1};
}

bool isUnitAt(QStringView text, qsizetype i) {
    if (i + 2 > text.size()) {
        return false;
    }
    const char16_t first = text[i].unicode();
    const char16_t second = text[i + 1].unicode();
    return ((first == 'G' || first == 'T') && (second == 'B' || second == 'o'));
}

} // namespace

QString extractStorageCapacity(QStringView name) {
    // A hand-written scan of the pattern: every product name of every search goes through here, and a
    // regular expression match costs far more than this single pass. No match can start inside a run
    // of digits (a digit is a word character), so each run is tried once, from its start.
    QString result;
    const qsizetype size = name.size();
    qsizetype i = 0;
    while (i < size) {
        const CodePoint c = codePointAt(name, i);
        if (!isDigit(c.value)) {
            i += c.length;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i;
        while (end < size) {
            const CodePoint d = codePointAt(name, end);
            if (!isDigit(d.value)) {
                break;
            }
            end += d.length;
        }
        const bool boundaryBefore = start == 0 || !isWordCharacter(codePointBefore(name, start).value);
        if (boundaryBefore && isUnitAt(name, end) &&
            (end + 2 == size || !isWordCharacter(codePointAt(name, end + 2).value))) {
            if (!result.isEmpty()) {
                result += QLatin1Char('/');
            }
            result += name.mid(start, end + 2 - start);
            i = end + 2;
            continue;
        }
        i = end;
    }
    return result;
}

} // namespace tivora

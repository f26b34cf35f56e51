#include "models/PlainTextOrder.h"

namespace tivora {

namespace {

// UTF-16 order differs from code-point order only where a surrogate meets a unit in U+E000..U+FFFF:
// surrogates (U+D800..U+DFFF) encode code points above U+FFFF, so they must sort after that range.
// Moving the surrogates up by 0x2000 and the range above them down by 0x800 restores code-point order.
char16_t codePointRank(char16_t unit) {
    if (unit >= 0xE000) {
        return static_cast<char16_t>(unit - 0x800);
    }
    if (unit >= 0xD800) {
        return static_cast<char16_t>(unit + 0x2000);
    }
    return unit;
}

} // namespace

QString plainTextKey(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

bool codePointLess(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y) {
            return codePointRank(x) < codePointRank(y);
        }
    }
    return a.size() < b.size();
}

bool plainTextLess(const QString& a, const QString& b) {
    return codePointLess(plainTextKey(a), plainTextKey(b));
}

} // namespace tivora

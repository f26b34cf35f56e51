#include "models/NumberText.h"

#include <algorithm>
#include <cstdio>

namespace tivora::NumberText {

QString integer(std::int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

QString fixed(double value, int decimals) {
    // snprintf follows LC_NUMERIC, which Qt applications leave at "C"; the separator is normalized
    // anyway so that a process that set another numeric locale still gets a point.
    char buffer[512];
    const int written = std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 20), value);
    if (written < 0) {
        return {};
    }
    QString text = QString::fromLatin1(buffer, std::min<int>(written, sizeof buffer - 1));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString oneDecimal(double value) {
    return fixed(value, 1);
}

QString noDecimals(double value) {
    return fixed(value, 0);
}

} // namespace tivora::NumberText

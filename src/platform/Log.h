#pragma once

#include <QString>
#include <functional>

namespace tivora {

// Plain log lines on standard output, one per call, no levels. Values that come from outside (names,
// URLs, server texts) go through `Log::value` or the `%N` arguments of `Log::write`, so that a line break
// or terminal escape in them can never forge or garble a line. Never log a token, code, verifier or
// other secret.
class Log {
public:
    // Writes `line` as it stands.
    static void line(const QString& line);

    // Writes `format` with `%1`, `%2`, ... replaced in one pass by the escaped values.
    template <typename... Values>
    static void write(const QString& format, const Values&... values) {
        if constexpr (sizeof...(Values) == 0) {
            line(format);
        } else {
            line(format.arg(value(toText(values))...));
        }
    }

    // Escapes control characters (C0, DEL, C1, line and paragraph separators) as \n, \t, \r, \xHH or
    // \u{HHHH}; backslashes are doubled so that an escape in the value itself stays readable.
    static QString value(const QString& text);

    // Routes lines to `sink` instead of standard output (tests); an empty function restores stdout.
    static void setSink(std::function<void(const QString&)> sink);

private:
    static QString toText(const QString& text) { return text; }
    static QString toText(const char* text) { return QString::fromUtf8(text); }
    static QString toText(QStringView text) { return text.toString(); }
    template <typename Number>
    requires std::is_arithmetic_v<Number>
    static QString toText(Number number) { return QString::number(number); }
};

} // namespace tivora

/*
 * Sends each line either to a replaceable sink or to standard output, and turns control characters
 * in values into visible escapes. Output and sink changes take the same mutex, so lines from
 * several threads do not interleave and the sink is not swapped during a write. Escaping touches
 * no shared state and takes no lock.
 */
#include "platform/Log.h"

#include <QList>
#include <cstdio>
#include <mutex>

namespace tivora {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const QString&)>& logSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

} // namespace

void Log::line(const QString& text) {
    std::lock_guard lock(logMutex());
    // The sink runs with the mutex held, so it must not call `line` or `setSink` itself.
    if (const auto& sink = logSink()) {
        sink(text);
        return;
    }
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString Log::value(const QString& text) {
    bool clean = true;
    for (char32_t c : text.toUcs4()) {
        if (isControl(c) || c == U'\\') {
            clean = false;
            break;
        }
    }
    if (clean) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 8);
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case U'\n':
            out += QLatin1String("\\n");
            break;
        case U'\r':
            out += QLatin1String("\\r");
            break;
        case U'\t':
            out += QLatin1String("\\t");
            break;
        case U'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (c < 0x100 && isControl(c)) {
                out += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
            } else if (isControl(c)) {
                out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
            } else {
                out += QString::fromUcs4(&c, 1);
            }
        }
    }
    return out;
}

void Log::setSink(std::function<void(const QString&)> sink) {
    std::lock_guard lock(logMutex());
    logSink() = std::move(sink);
}

} // namespace tivora

#include "backend/EntityTag.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tivora {

bool EntityTag::isValid(const QString& tag) {
    // UTF-8 never needs fewer bytes than UTF-16 code units: a huge tag is refused before encoding it.
    if (tag.size() > maxBytes) {
        return false;
    }
    const QByteArray bytes = tag.toUtf8();
    if (bytes.size() > maxBytes) {
        return false;
    }
    QByteArrayView opaque = bytes;
    if (opaque.startsWith("W/")) {
        opaque = opaque.sliced(2);
    }
    if (opaque.size() < 2 || opaque.front() != '"' || opaque.back() != '"') {
        return false;
    }
    for (const char c : opaque.sliced(1, opaque.size() - 2)) {
        const auto byte = static_cast<unsigned char>(c);
        const bool visibleButQuote = byte == 0x21 || (byte >= 0x23 && byte <= 0x7e);
        if (!visibleButQuote && byte < 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace tivora

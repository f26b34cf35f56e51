#include "backend/EntityTag.h"

#include <QByteArray>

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
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace tivora

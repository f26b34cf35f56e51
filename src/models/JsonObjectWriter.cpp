/*
 * Builds the text of one JSON object by appending each member to m_members as it is added.
 * addKey() writes the separating comma and the key, and its caller must append one value right
 * after it. toJson() only adds the braces, so it can be called at any point and gives {} when
 * there are no members. Repeated keys are written again, not merged.
 */
#include "models/JsonObjectWriter.h"

#include <charconv>
#include <cmath>

namespace tivora {

void JsonObjectWriter::addKey(QStringView key) {
    if (!m_members.isEmpty()) {
        m_members += ',';
    }
    m_members += quoted(key);
    m_members += ':';
}

void JsonObjectWriter::addString(QStringView key, QStringView value) {
    addKey(key);
    m_members += quoted(value);
}

void JsonObjectWriter::addBool(QStringView key, bool value) {
    addKey(key);
    m_members += value ? "true" : "false";
}

bool JsonObjectWriter::addNumber(QStringView key, double value) {
    // Tested before addKey(), since a key already written would be left without a value.
    if (!std::isfinite(value)) {
        return false;
    }
    // The shortest text that reads back as the same double: 0.85 stays "0.85", 1.0 becomes "1".
    char buffer[32];
    // The longest such text has 24 characters, as in -1.7976931348623157e+308, so the buffer
    // cannot run out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    addKey(key);
    m_members.append(buffer, result.ptr - buffer);
    return true;
}

void JsonObjectWriter::addEncoded(QStringView key, const QByteArray& json) {
    addKey(key);
    m_members += json;
}

QByteArray JsonObjectWriter::toJson() const {
    return '{' + m_members + '}';
}

QByteArray JsonObjectWriter::quoted(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

QByteArray JsonObjectWriter::array(const QList<QByteArray>& encodedValues) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < encodedValues.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += encodedValues[i];
    }
    out += ']';
    return out;
}

} // namespace tivora

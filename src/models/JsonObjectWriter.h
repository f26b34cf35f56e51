#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace tivora {

// Writes one JSON object with its members in the order they are added. QJsonObject sorts its keys,
// so records whose member order is fixed are written with this instead. Text is UTF-8, non-ASCII
// characters are written as they are, and no blanks are added.
class JsonObjectWriter {
public:
    void addString(QStringView key, QStringView value);
    void addBool(QStringView key, bool value);
    // JSON has no NaN or infinity: such a number is not written and false is returned.
    [[nodiscard]] bool addNumber(QStringView key, double value);
    // `json` must already be one encoded JSON value (a nested object or an array).
    void addEncoded(QStringView key, const QByteArray& json);

    QByteArray toJson() const;

    // A JSON string literal, quotes included.
    static QByteArray quoted(QStringView text);
    // A JSON array of already encoded values.
    static QByteArray array(const QList<QByteArray>& encodedValues);

private:
    void addKey(QStringView key);

    QByteArray m_members;
};

} // namespace tivora

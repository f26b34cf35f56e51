/*
 * Converts a session to and from a JSON object with four members. Reading checks the document
 * first, then one member after another, and returns at the first failure, so a half-filled session
 * never reaches the caller. The member names in the reader and the writer have to stay the same,
 * or records already stored no longer load.
 */
#include "backend/SessionInfo.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivora::Backend {

namespace {

QString memberError(const char* name) {
    return QCoreApplication::translate("Backend", "The session record lacks a valid \"%1\".",
                                       "Unreadable session answer; %1 is a field name")
        .arg(QLatin1String(name));
}

} // namespace

Expected<SessionInfo, QString> SessionInfo::fromJson(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return makeUnexpected(QCoreApplication::translate(
            "Backend", "The session record is not a JSON object.", "Unreadable session answer"));
    }
    const QJsonObject object = document.object();
    SessionInfo session;
    // A missing member reads as an undefined value and fails the string test just as a number
    // does; an empty string passes. With "token" and "expires" both missing, only "token" is named
    // in the error.
    for (const auto& [name, target] : {std::pair{"token", &session.token}, std::pair{"email", &session.email},
                                       std::pair{"expires", &session.expires}}) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString()) {
            return makeUnexpected(memberError(name));
        }
        *target = value.toString();
    }
    // Nothing is converted: 1, "true" and null are all refused.
    const QJsonValue cost = object.value(QLatin1String("cost"));
    if (!cost.isBool()) {
        return makeUnexpected(memberError("cost"));
    }
    session.cost = cost.toBool();
    return session;
}

QByteArray SessionInfo::toJson() const {
    QJsonObject object;
    object.insert(QLatin1String("token"), token);
    object.insert(QLatin1String("email"), email);
    object.insert(QLatin1String("expires"), expires);
    object.insert(QLatin1String("cost"), cost);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace tivora::Backend

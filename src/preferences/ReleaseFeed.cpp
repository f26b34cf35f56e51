/*
 * Decodes the feed in a row of checks that stops at the first failure and returns its reason. The
 * result is built only after the last check, so no caller gets a half-filled feed.
 */
#include "preferences/ReleaseFeed.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tivora {

Expected<ReleaseFeed, QString> ReleaseFeed::decode(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return makeUnexpected(QStringLiteral("not JSON: ") + parseError.errorString());
    }
    // Valid JSON may also be an array such as [], which parses without an error.
    if (!document.isObject()) {
        return makeUnexpected(QStringLiteral("not a JSON object"));
    }
    const QJsonObject object = document.object();
    const QJsonValue versionValue = object.value(QLatin1String("version"));
    const QJsonValue pageValue = object.value(QLatin1String("page"));
    // A missing member reads as undefined, so this one test refuses absence, null and a bare
    // number such as 1.2.
    if (!versionValue.isString()) {
        return makeUnexpected(QStringLiteral("\"version\" is missing or not a text"));
    }
    if (!pageValue.isString()) {
        return makeUnexpected(QStringLiteral("\"page\" is missing or not a text"));
    }
    const auto version = AppVersion::parse(versionValue.toString());
    if (!version) {
        return makeUnexpected(QStringLiteral("\"version\" is not a version number"));
    }
    const QUrl page(pageValue.toString(), QUrl::StrictMode);
    // Only a web page over TLS may reach the browser: no file:, javascript: or custom schemes, and no
    // plain http that anyone on the way could rewrite.
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty() ||
        !page.userInfo().isEmpty()) {
        return makeUnexpected(QStringLiteral("\"page\" is not an https address"));
    }
    return ReleaseFeed{*version, page};
}

} // namespace tivora

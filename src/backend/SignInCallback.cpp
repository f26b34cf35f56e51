/*
 * Takes the authorization code out of the address the sign-in page navigated to. The query is
 * split into ordered name and value pairs, the state is compared with the expected one, and only
 * after a match is the code looked up. Either check failing gives the same error.
 */
#include "backend/SignInCallback.h"

namespace tivora {

Expected<QString, SignInError> SignInCallback::authorizationCode(const QUrl& callback,
                                                                 const QString& expectedState) {
    const std::vector<QueryItem> items = queryItems(callback);
    const QueryItem* state = first(items, u"state");
    if (state == nullptr || !state->value || *state->value != expectedState) {
        return makeUnexpected(SignInError::badCallback());
    }
    const QueryItem* code = first(items, u"code");
    if (code == nullptr || !code->value) {
        return makeUnexpected(SignInError::badCallback());
    }
    return *code->value;
}

std::vector<SignInCallback::QueryItem> SignInCallback::queryItems(const QUrl& url) {
    std::vector<QueryItem> items;
    if (!url.hasQuery()) {
        return items;
    }
    // QUrlQuery cannot tell "code" from "code=", and that difference decides the answer, so the
    // encoded query is split by hand.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& part : query.split('&')) {
        if (part.isEmpty()) {
            continue;
        }
        // Only the first "=" separates, so "code=a=b" gives the value "a=b". Decoding follows the
        // splitting, so "state=a%26b" stays one item with the value "a&b".
        const qsizetype equals = part.indexOf('=');
        QueryItem item;
        if (equals < 0) {
            item.name = QUrl::fromPercentEncoding(part);
        } else {
            item.name = QUrl::fromPercentEncoding(part.left(equals));
            item.value = QUrl::fromPercentEncoding(part.mid(equals + 1));
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The result points into `items` and is valid only while that vector lives unchanged.
const SignInCallback::QueryItem* SignInCallback::first(const std::vector<QueryItem>& items,
                                                       QStringView name) {
    for (const QueryItem& item : items) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace tivora

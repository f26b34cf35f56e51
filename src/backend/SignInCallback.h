#pragma once

#include "backend/SignInError.h"
#include "models/Expected.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace tivora {

// Reads the answer of the sign-in page: the callback address must carry the state this sign-in sent
// and an authorization code.
class SignInCallback {
public:
    struct QueryItem {
        QString name;
        std::optional<QString> value; // none for an item without "="; "code=" has the empty value
    };

    // The code of `callback` when its first "state" item equals `expectedState` exactly (letter case
    // included) and it has a first "code" item with a value (which may be empty); otherwise
    // `badCallback`.
    static Expected<QString, SignInError> authorizationCode(const QUrl& callback,
                                                            const QString& expectedState);

    // The query items in order, names and values percent-decoded; "+" stays "+". An address without a
    // query has none.
    static std::vector<QueryItem> queryItems(const QUrl& url);

private:
    static const QueryItem* first(const std::vector<QueryItem>& items, QStringView name);
};

} // namespace tivora

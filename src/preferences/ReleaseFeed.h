#pragma once

#include "models/Expected.h"
#include "preferences/AppVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tivora {

// The release feed the updater reads: a JSON object {"version": "1.2.0", "page": "https://..."} naming
// the latest release and the web page that describes it. Other members are ignored.
struct ReleaseFeed {
    AppVersion version;
    // Always an absolute https address with a host: it is opened in the user's browser.
    QUrl page;

    // The feed comes from the network, so anything that is not exactly this shape is an error (an
    // English diagnostic for the log), never a guess: a body that is not a JSON object, a missing or
    // non-text member, a version `AppVersion` does not read, or a page that is not https.
    static Expected<ReleaseFeed, QString> decode(const QByteArray& json);
};

} // namespace tivora

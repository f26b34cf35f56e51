#pragma once

#include <QString>

namespace tivora {

// What the session manager needs of the catalogue store: start it for a signed-in user, stop it when
// nobody is (which also removes the cached catalogue and its entity tag, also when it was not running).
class CatalogSessionTarget {
public:
    virtual ~CatalogSessionTarget() = default;

    // `seesCost` false: the catalogue kept for this user carries no purchase prices.
    virtual void start(const QString& token, bool seesCost) = 0;
    virtual void stop() = 0;
};

} // namespace tivora

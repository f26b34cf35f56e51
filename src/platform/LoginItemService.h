#pragma once

#include <QString>
#include <optional>

namespace tivora {

// Whether the application starts with the user's session. The service's own record is the only state:
// nothing else remembers the choice, and `isEnabled` reads that record afresh on every call.
// Main thread only; every call is synchronous.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // Each returns nothing on success, or a localized description of the failure for the screen.
    virtual std::optional<QString> enable() = 0;
    virtual std::optional<QString> disable() = 0;
    virtual bool isEnabled() const = 0;
};

} // namespace tivora

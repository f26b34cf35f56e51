#pragma once

#include <QString>
#include <optional>

namespace tivora {

// What the preferences need of the global hot key: try a new shortcut before it is saved, and let go of
// the grab while the recorder listens (a grabbed combination never reaches the recorder). The
// application hands in its hot-key manager behind this.
class HotKeyControl {
public:
    virtual ~HotKeyControl() = default;

    // Makes `shortcut` the active hot key. On failure (unknown key, combination in use) the previous
    // shortcut stays active and the localized reason is returned.
    virtual std::optional<QString> activate(const QString& shortcut) = 0;
    // True releases the active grab; false takes it again.
    virtual void setSuspended(bool suspended) = 0;
    // Why `shortcut`, the saved hot key, is not working now (its grab was refused at launch, say), for
    // the shortcut row; nothing when it works or nothing is known of it.
    virtual std::optional<QString> problem(const QString& /*shortcut*/) const { return std::nullopt; }
};

} // namespace tivora

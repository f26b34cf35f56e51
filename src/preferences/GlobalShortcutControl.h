#pragma once

#include "preferences/HotKeyControl.h"

#include <QCoreApplication>

namespace tivora {

class GlobalShortcutManager;

// The preferences' hold on the application's hot-key manager: a recorded shortcut is grabbed before
// it is saved, and the grab is let go while the recorder listens.
class GlobalShortcutControl : public HotKeyControl {
    Q_DECLARE_TR_FUNCTIONS(tivora::GlobalShortcutControl)

public:
    // `manager` must outlive this object.
    explicit GlobalShortcutControl(GlobalShortcutManager& manager);

    // Nothing when the combination is now the hot key, or when this session has no global hot key at
    // all (then there is nothing to refuse); otherwise why it cannot be, and the previous one stays.
    std::optional<QString> activate(const QString& shortcut) override;
    // Why the hot key of `shortcut` is not working: its key is not supported, or its last registration
    // (at launch, or on taking the grab back after a recording) was refused.
    std::optional<QString> problem(const QString& shortcut) const override;
    void setSuspended(bool suspended) override;

    // Whether the manager knows the shortcut's key; an unknown key would quietly become another one.
    static bool knowsKeyOf(const QString& shortcut);

private:
    GlobalShortcutManager& m_manager;
};

} // namespace tivora

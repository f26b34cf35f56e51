#pragma once

#include "platform/GlobalShortcut.h"

namespace tivora {

// The key grab where there is no desktop to grab on (offscreen runs, Wayland without XWayland): every
// grab is refused as unavailable, and nothing is ever activated.
class NullGlobalShortcut : public GlobalShortcut {
    Q_OBJECT
public:
    using GlobalShortcut::GlobalShortcut;

    bool isAvailable() const override { return false; }
    GrabResult grab(const HotKeyCombination&) override { return GrabResult::unavailable; }
    void release(const HotKeyCombination&) override {}
};

} // namespace tivora

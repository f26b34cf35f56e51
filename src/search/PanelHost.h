#pragma once

namespace tivora {

// What the main content asks of the panel that hosts it and of the application around it. The
// application shell implements it; tests use a fake. Main thread only.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    // false: the fixed overlay form (content 500x850, not resizable); true: resizable again at the
    // saved size, each side raised to the panel's minimum.
    virtual void setShowingMainContent(bool showing) = 0;
    // The gear menu's entries. About closes the key window first (when there is none, nothing
    // happens); quitting goes through the application's normal termination path.
    virtual void showAbout() = 0;
    virtual void checkForUpdates() = 0;
    virtual void quit() = 0;
};

} // namespace tivora

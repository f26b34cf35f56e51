#pragma once

namespace tivora {

// What the panel presentation acts on: the tray icon, the panel window and its content. The
// application implements it over the real widgets; tests implement it with a record of the calls.
class PanelSurface {
public:
    virtual ~PanelSurface() = default;

    // The tray icon exists (the panel is shown only from it).
    virtual bool hasStatusButton() const = 0;
    // The panel window exists.
    virtual bool hasPanel() const = 0;
    virtual bool isPanelVisible() const = 0;
    // Some content is installed in the panel.
    virtual bool hasContent() const = 0;
    // Whether someone is signed in, and whether the settings of the current user are loaded.
    virtual bool isSignedIn() const = 0;
    virtual bool hasSettings() const = 0;

    // Installs a fresh signed-in content (resizable, the saved size).
    virtual void installMainContent() = 0;
    // Installs a fresh sign-in content (fixed 500 × 550).
    virtual void installLoginContent() = 0;
    // Shows the panel, places it at the tray icon and gives it the keyboard; `activate` also raises it
    // and activates the program, where the desktop allows.
    virtual void orderFront(bool activate) = 0;
    // Hides the panel, keeping its content.
    virtual void orderOut() = 0;
    // Closes the panel for good: its size is saved and the content is dropped.
    virtual void closePanel() = 0;
    // A mouse button is held down (a press whose release has not come yet).
    virtual bool isPointerHeld() const { return false; }
    // Gives the keyboard to where the content starts: the signed-in content's search field, its text
    // selected; on the sign-in content it takes the keyboard off the form's controls.
    virtual void focusSearchField() = 0;
    // The tray icon's highlighted look (the flash).
    virtual void setStatusHighlighted(bool highlighted) = 0;
};

} // namespace tivora

#pragma once

#include "models/PanelMenuEntry.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

// The rules of the program's drop-down menus, apart from their windows: at most one menu is open;
// the control that opened it closes it when clicked again; Escape and any click outside close it; a
// chosen entry's action runs after the menu has closed. While a menu is open, Return and Enter belong
// to it: they choose the entry under the pointer, or only close the menu, and never reach the screen
// behind it.
//
// A click on the control whose menu is open first reaches the outside-click rule (the press closes the
// menu) and then the control's own action, which asks to show the same menu again. That request is
// ignored for 0.3 s after a close, so the click closes the menu instead of closing and reopening it.
//
// Main thread only.
class PanelMenuState {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // What shows and removes the menu's window.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        // Opens a menu for `entries` at `anchor`; false when it cannot (the anchor is in no window).
        virtual bool present(const PanelMenuEntries& entries, QObject* anchor) = 0;
        // Removes the open menu.
        virtual void dismiss() = 0;
        // The action of the open menu's entry under the pointer; empty when the pointer rests on none.
        virtual std::function<void()> pointedAction() const = 0;
    };

    enum class ShowResult {
        opened,
        closedSameAnchor, // the menu of this anchor was open: the call closed it
        suppressed,       // this anchor's menu closed less than 0.3 s ago
        noWindow,         // the anchor is in no window: any other menu is closed, nothing opens
    };

    static constexpr std::chrono::milliseconds reopenGuard{300};

    explicit PanelMenuState(Presenter& presenter, Clock clock = &std::chrono::steady_clock::now);

    ShowResult show(const PanelMenuEntries& entries, QObject* anchor);
    // Closes the open menu, if any, and stamps the time of the close. Does nothing when none is open.
    void close();
    // Closes the menu, then runs `action`.
    void choose(const std::function<void()>& action);

    // A key press anywhere in the application while a menu is open. True when it must be swallowed:
    // Escape closes the menu; Return and Enter choose the pointed entry, or close the menu when the
    // pointer rests on none. Every other key passes on and leaves the menu open.
    bool keyPressed(int key);
    // Whether `key` belongs to the open menu (the keys that keyPressed swallows).
    bool claimsKey(int key) const;
    // A mouse press in the application: closes the menu unless the press is inside it. The press
    // always passes on, so it still reaches what lies under it.
    void mousePressed(bool insideMenu);
    // A press in another application.
    void outsideClick();

    bool isOpen() const { return m_open; }
    // The control the last menu was opened from; kept after a close, gone when the control is.
    QObject* anchor() const { return m_anchor; }

private:
    Presenter& m_presenter;
    Clock m_clock;
    bool m_open = false;
    QPointer<QObject> m_anchor;
    std::optional<std::chrono::steady_clock::time_point> m_closedAt;
};

} // namespace tivora

#pragma once

#include "models/PanelMenuEntry.h"
#include "models/PanelMenuState.h"
#include "ui/PanelMenuWindow.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace tivora {

class ClickMonitor;

// Opens the program's drop-down menus: one at a time, in a window just under the control that
// opened it (or above it when the screen has no room below), closed by a choice, by Escape, by a click
// anywhere outside it, or by a second click on the same control. Return and Enter choose the row under
// the pointer or close the menu; no key of these reaches the screen behind an open menu.
//
// Outside clicks in this application are seen by an application event filter installed while a menu is
// open (the press is never swallowed, so it still reaches what lies under it); presses in other
// applications come from the application's desktop-wide click monitor through `desktopPressed`.
//
// The application creates one and hands it to every control that opens a menu. Main thread only.
class PanelMenu : public QObject, private PanelMenuState::Presenter {
    Q_OBJECT

public:
    explicit PanelMenu(QObject* parent = nullptr,
                       PanelMenuState::Clock clock = &std::chrono::steady_clock::now);
    ~PanelMenu() override;

    // Opens a menu of `entries` under `anchor` (sizes times `scale`), or closes it when `anchor`'s menu
    // is open.
    PanelMenuState::ShowResult show(const PanelMenuEntries& entries, QWidget* anchor, qreal scale = 1.0);
    void close();
    bool isOpen() const { return m_state.isOpen(); }
    // The open menu's window, or null.
    PanelMenuWindow* window() const { return m_window; }

    // Closes the open menu on presses in other applications seen by `monitor` (the application's
    // desktop-wide click monitor); null stops watching.
    void setClickMonitor(ClickMonitor* monitor);
    // A press anywhere on the desktop. Presses over this application's own windows are left to the
    // event filter.
    void desktopPressed(QPoint globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool present(const PanelMenuEntries& entries, QObject* anchor) override;
    void dismiss() override;
    std::function<void()> pointedAction() const override;
    bool isInsideMenu(QObject* receiver) const;

    PanelMenuState m_state;
    QPointer<PanelMenuWindow> m_window;
    QPointer<QWidget> m_anchorWindow;
    QMetaObject::Connection m_monitorConnection;
    qreal m_scale = 1.0;
};

} // namespace tivora

#pragma once

#include "app/EventMonitor.h"
#include "app/PopoverWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>

namespace tivora {

class ClickRaceGuard;
class ClickMonitor;
class PopoverWindow;
class UserDefaults;

// Creates and owns the floating panel: gives it its minimum size, look and saved size, places it at
// the tray icon, and closes it when the user presses a mouse button outside it.
//
// Main thread only.
class PopoverWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize minimumSize = PopoverWindow::mainMinimumSize;

    // `monitor`, `guard` and `defaults` must outlive the controller; `guard` may be null. Presses in
    // `isOwnArea` (the tray icon) are not outside clicks.
    PopoverWindowController(const QRect& contentRect, ClickMonitor& monitor, ClickRaceGuard* guard,
                            UserDefaults& defaults, EventMonitor::AreaTest isOwnArea = {},
                            QObject* parent = nullptr);
    ~PopoverWindowController() override;

    PopoverWindow* window() const { return m_window.data(); }

    // Places the panel under (or, at a bottom panel, above) `anchor` on the screen that holds it, fitted
    // first into the room between the anchor and the screen's far edge (its content scrolls when the
    // form is taller than that).
    void positionWindow(const QRect& anchor);

    // Hides the panel while content is preserved (content, size and place stay); otherwise saves its
    // size and closes it for good.
    void close();

    bool shouldPreserveContent() const { return m_shouldPreserveContent; }
    void setShouldPreserveContent(bool preserve) { m_shouldPreserveContent = preserve; }

    EventMonitor* eventMonitor() const { return m_eventMonitor.get(); }

private:
    void handleOutsidePress(QPoint globalPosition);

    QPointer<PopoverWindow> m_window;
    ClickRaceGuard* m_guard = nullptr;
    std::unique_ptr<EventMonitor> m_eventMonitor;
    bool m_shouldPreserveContent = true;
};

} // namespace tivora

#pragma once

#include <QObject>
#include <functional>

namespace tivora {

class NotificationCenter;
class PanelSurface;
class Scheduler;
class UserDefaults;

// When the panel shows, hides and changes content: the sign-in content while nobody is signed in, the
// signed-in content otherwise, rebuilt fresh at each installation. After a sign-in it brings the panel
// forward with a few delayed attempts and flashes the tray icon.
//
// Main thread only. Delayed steps go through the scheduler and are bound to this object.
class PanelPresenter : public QObject {
    Q_OBJECT
public:
    // "isHandlingAuthCallback": true while a login-success burst runs; force-shows then use the longer
    // schedule.
    static inline const QString handlingAuthCallbackKey = QStringLiteral("isHandlingAuthCallback");

    // `notifications` carries "ShowLoginSuccessPopover"; everything must outlive the presenter.
    PanelPresenter(PanelSurface& surface, Scheduler& scheduler, UserDefaults& defaults,
                   NotificationCenter& notifications, QObject* parent = nullptr);

    // Installs the content that fits the session state.
    void updateContentView();
    // Shows the panel at the tray icon and gives it the keyboard.
    void showWindow();
    // Hides the panel (keeping its content while content is preserved).
    void hideWindow();
    void togglePopover();
    // Shows the panel and gives it the keyboard without raising the program over the others.
    void showWindowWithoutActivation();

    // The panel got the keyboard; ignored while the panel is hidden (a focus event that was queued
    // before it was hidden).
    void handlePanelBecameKey();
    // The program was activated; `onPanel` says whether the activation landed on the panel itself
    // (About, dialogs and menus of ours must not bring the panel back over themselves).
    void handleApplicationActivated(bool onPanel);

    // After a sign-in: hides the panel, flashes the icon, and tries to show the panel again a few times.
    void forceActivateAndShowWindow();
    void flashStatusButton(int flashes);
    // The burst of show attempts that follows the last force-show attempt.
    void handleShowLoginSuccessPopover();

    // Runs 0.3 s after every installation of the signed-in content (the pending search hand-off).
    void setPendingSearchCheck(std::function<void()> check) { m_pendingSearchCheck = std::move(check); }

    bool isLoginViewShowing() const { return m_isLoginViewShowing; }
    bool wasWindowPreviouslyShown() const { return m_wasWindowPreviouslyShown; }
    bool shouldPreserveWindowContent() const { return m_shouldPreserveWindowContent; }
    // False only while the program quits: hiding then closes the panel.
    void setShouldPreserveWindowContent(bool preserve) { m_shouldPreserveWindowContent = preserve; }

private:
    void refreshSoon();
    // As refreshSoon, but only when the panel is still on the screen by then, and once no press is held.
    void refreshShownSoon();
    // Runs `step` now, or once no mouse button is held any more.
    void afterPointerRelease(std::function<void()> step);

    PanelSurface& m_surface;
    Scheduler& m_scheduler;
    UserDefaults& m_defaults;
    NotificationCenter& m_notifications;
    std::function<void()> m_pendingSearchCheck;
    bool m_shouldPreserveWindowContent = true;
    bool m_wasWindowPreviouslyShown = false;
    bool m_isLoginViewShowing = false;
};

} // namespace tivora

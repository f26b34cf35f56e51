/*
 * Decides when the panel appears, disappears and gets new content, acting on the surface and
 * keeping only a few flags itself. Content changes go through updateContentView, which also
 * records whether the sign-in content is the current one; the show, focus and activation paths
 * read that flag to choose between a refresh and leaving the content alone. Refreshes prompted by
 * focus or activation are put off until the event has been handled and no mouse button is held.
 * After a sign-in, a series of timed attempts shows the panel, and the last can post the
 * notification whose handler runs a second, shorter series.
 */
#include "app/PanelPresenter.h"

#include "app/PanelSurface.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <array>
#include <chrono>
#include <memory>
#include <span>

namespace tivora {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds pendingSearchDelay{300};
constexpr milliseconds flashStep{150};
constexpr milliseconds pointerReleasePoll{50};
// Each delay counts from the force-show call, not from the attempt before it, since all attempts
// are scheduled at once.
constexpr std::array<milliseconds, 3> forceShowSchedule{milliseconds(300), milliseconds(800),
                                                        milliseconds(1500)};
constexpr std::array<milliseconds, 6> authCallbackSchedule{milliseconds(100),  milliseconds(300),
                                                           milliseconds(600),  milliseconds(1000),
                                                           milliseconds(1500), milliseconds(2000)};

// One decimal is enough for the schedules here: 300 ms reads "0.3" and 1500 ms reads "1.5".
QString seconds(milliseconds delay) {
    return QString::number(static_cast<double>(delay.count()) / 1000.0, 'f', 1);
}

} // namespace

PanelPresenter::PanelPresenter(PanelSurface& surface, Scheduler& scheduler, UserDefaults& defaults,
                               NotificationCenter& notifications, QObject* parent)
    : QObject(parent)
    , m_surface(surface)
    , m_scheduler(scheduler)
    , m_defaults(defaults)
    , m_notifications(notifications) {}

// Until the settings are loaded nothing changes, the sign-in flag included. The flag follows the
// session even when there is no panel to install content in.
void PanelPresenter::updateContentView() {
    if (!m_surface.hasSettings()) {
        return;
    }
    if (m_surface.isSignedIn()) {
        if (m_surface.hasPanel()) {
            m_surface.installMainContent();
        }
        m_isLoginViewShowing = false;
        // The check is looked up when the delay ends, so one set in the meantime still runs, and
        // none set is harmless.
        m_scheduler.schedule(pendingSearchDelay, this, [this] {
            if (m_pendingSearchCheck) {
                m_pendingSearchCheck();
            }
        });
        return;
    }
    Log::line(QStringLiteral("Setting up LoginView in window"));
    if (m_surface.hasPanel()) {
        m_surface.installLoginContent();
    }
    m_isLoginViewShowing = true;
    // Only a hidden panel is ordered front here. Callers that must not bring it back have to test
    // its visibility first, as refreshShownSoon does.
    if (m_surface.hasPanel() && !m_surface.isPanelVisible()) {
        Log::line(QStringLiteral("Making login window visible"));
        m_surface.orderFront(true);
    }
}

void PanelPresenter::showWindow() {
    if (!m_surface.hasStatusButton()) {
        return;
    }
    // The sign-in content is rebuilt at each show. The session is read again on the way, so a user
    // who has signed in since then gets the signed-in content.
    if (m_isLoginViewShowing) {
        Log::line(QStringLiteral("Login view is showing - refreshing content on window activation"));
        updateContentView();
    } else if (m_wasWindowPreviouslyShown && m_shouldPreserveWindowContent && m_surface.hasPanel()) {
        // The hidden panel comes back with its content and state as they were.
    } else if (m_surface.hasContent()) {
        if (!m_shouldPreserveWindowContent) {
            refreshSoon();
        }
    } else {
        // An empty panel is filled at once, before it is ordered front below, rather than through
        // refreshSoon.
        updateContentView();
    }
    if (m_surface.hasPanel()) {
        m_surface.orderFront(true);
    }
}

void PanelPresenter::hideWindow() {
    // Set before the panel is looked for, so the flag alone does not prove that a panel exists;
    // showWindow asks for both.
    m_wasWindowPreviouslyShown = true;
    if (!m_surface.hasPanel()) {
        return;
    }
    if (m_shouldPreserveWindowContent) {
        m_surface.orderOut();
    } else {
        m_surface.closePanel();
    }
}

void PanelPresenter::togglePopover() {
    if (m_surface.hasPanel() && m_surface.isPanelVisible()) {
        hideWindow();
    } else {
        showWindow();
    }
}

void PanelPresenter::showWindowWithoutActivation() {
    if (!m_surface.hasStatusButton()) {
        return;
    }
    if (!m_surface.hasContent()) {
        updateContentView();
    }
    if (m_surface.hasPanel()) {
        m_surface.orderFront(false);
    }
}

void PanelPresenter::handlePanelBecameKey() {
    // Only for the panel as it is on the screen: a focus event queued before the panel was hidden (the
    // tray menu closing over About) must not bring it back.
    if (!m_surface.hasPanel() || !m_surface.isPanelVisible()) {
        return;
    }
    Log::line(QStringLiteral("Window became key - refreshing content"));
    if (m_isLoginViewShowing) {
        Log::line(QStringLiteral("Login view is showing - refreshing content on window activation"));
        refreshShownSoon();
    } else if (!m_shouldPreserveWindowContent) {
        refreshShownSoon();
    }
}

void PanelPresenter::handleApplicationActivated(bool onPanel) {
    if (!onPanel) {
        return;
    }
    // Showing the panel rebuilds the sign-in content: not under the click that activated the program.
    afterPointerRelease([this] {
        Log::line(QStringLiteral("Application became active - showing and refreshing window"));
        showWindow();
        // Read after showWindow, which may have replaced the sign-in content and cleared the flag.
        if (m_isLoginViewShowing) {
            Log::line(QStringLiteral("Login view is showing - refreshing content on app activation"));
            refreshShownSoon();
        } else if (!m_shouldPreserveWindowContent) {
            refreshShownSoon();
        }
    });
}

void PanelPresenter::forceActivateAndShowWindow() {
    Log::line(QStringLiteral("🚨 Attempting to force activate app and show window"));
    // Read once, so the number of flashes and the schedule agree even if the key is removed while
    // the attempts are still pending.
    const bool handlingCallback = m_defaults.value(handlingAuthCallbackKey).toBool();
    if (m_surface.hasStatusButton()) {
        flashStatusButton(handlingCallback ? 3 : 2);
    }
    // Hidden first because an attempt that finds the panel visible returns without ordering it
    // front.
    if (m_surface.hasPanel() && m_surface.isPanelVisible()) {
        hideWindow();
    }
    const std::span<const milliseconds> schedule = handlingCallback
                                                       ? std::span<const milliseconds>(authCallbackSchedule)
                                                       : std::span<const milliseconds>(forceShowSchedule);
    const int count = static_cast<int>(schedule.size());
    for (int i = 0; i < count; ++i) {
        const milliseconds delay = schedule[static_cast<std::size_t>(i)];
        m_scheduler.schedule(delay, this, [this, i, count, delay] {
            // The first attempt that shows the panel makes the later ones return here while it
            // stays visible. The focus move and the notification below therefore happen only when
            // the last attempt still finds it hidden.
            if (m_surface.hasPanel() && m_surface.isPanelVisible()) {
                Log::line(QStringLiteral("Attempt %1 of %2: window already visible").arg(i + 1).arg(count));
                return;
            }
            Log::line(QStringLiteral("Attempt %1 of %2: Showing window after delay of %3s")
                          .arg(i + 1)
                          .arg(count)
                          .arg(seconds(delay)));
            const bool last = i + 1 == count;
            if (m_surface.hasStatusButton()) {
                if (m_surface.hasPanel()) {
                    m_surface.orderFront(true);
                }
                if (last) {
                    m_surface.focusSearchField();
                }
            } else {
                showWindow();
            }
            if (last) {
                m_notifications.post(NotificationNames::showLoginSuccessPopover);
            }
        });
    }
}

// Even steps light the icon and odd ones darken it, 150 ms apart. Two flashes light it at 0 and
// 300 ms, darken it at 150 and 450 ms, and end at 600 ms with the highlight off.
void PanelPresenter::flashStatusButton(int flashes) {
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [this, flashes, weakStep = std::weak_ptr<std::function<void(int)>>(step)](int counter) {
        if (counter >= 2 * flashes) {
            m_surface.setStatusHighlighted(false);
            return;
        }
        m_surface.setStatusHighlighted(counter % 2 == 0);
        // Each scheduled step keeps the function alive until it has run.
        if (auto next = weakStep.lock()) {
            m_scheduler.schedule(flashStep, this, [next, counter] { (*next)(counter + 1); });
        }
    };
    (*step)(0);
}

void PanelPresenter::handleShowLoginSuccessPopover() {
    Log::line(QStringLiteral("🔔 Login success popover notification received"));
    // While this key is set, forceActivateAndShowWindow flashes three times and uses the six-step
    // schedule.
    m_defaults.setValue(handlingAuthCallbackKey, true);
    Log::line(QStringLiteral("Immediate attempt to show window"));
    showWindow();
    m_scheduler.schedule(milliseconds(200), this, [this] {
        Log::line(QStringLiteral("Second attempt to show window"));
        showWindow();
        m_surface.focusSearchField();
    });
    m_scheduler.schedule(milliseconds(600), this, [this] {
        Log::line(QStringLiteral("Final attempt to show window"));
        showWindow();
        // Removed about 700 ms after the notification, once the final attempt has run. A missing
        // key reads as false.
        m_scheduler.schedule(milliseconds(100), this, [this] { m_defaults.remove(handlingAuthCallbackKey); });
    });
}

void PanelPresenter::refreshSoon() {
    // After the handler that asked for it has returned, like every rebuild requested from an event.
    m_scheduler.schedule(milliseconds(0), this, [this] { updateContentView(); });
}

void PanelPresenter::refreshShownSoon() {
    // A refresh for the panel on the screen; hidden by the time it runs (About, a click elsewhere), the
    // panel stays hidden: the sign-in content's refresh would otherwise order it front again.
    m_scheduler.schedule(milliseconds(0), this, [this] {
        // Visibility is tested inside the wait, not before it, because the panel may be hidden
        // while the button is still down.
        afterPointerRelease([this] {
            if (m_surface.hasPanel() && m_surface.isPanelVisible()) {
                updateContentView();
            }
        });
    });
}

// With no button held the step runs before this call returns, so callers must allow for both
// timings. Otherwise it asks again every 50 ms, without a limit, until the release. Steps waiting
// at the same time poll separately and are not merged.
void PanelPresenter::afterPointerRelease(std::function<void()> step) {
    if (!m_surface.isPointerHeld()) {
        step();
        return;
    }
    // The press that gave the panel the keyboard or activated the program is still down on one of its
    // controls (the sign-in button, say): a new content now would take the control from under it, and
    // the click would be lost.
    m_scheduler.schedule(pointerReleasePoll, this, [this, step] { afterPointerRelease(step); });
}

} // namespace tivora

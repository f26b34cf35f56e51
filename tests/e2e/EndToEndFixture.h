#pragma once

#include "e2e/Desktop.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace tivora::test {

// The base of the end-to-end cases: each case gets a throw-away desktop of its own (so that cases can
// run side by side) and the steps every case repeats: starting the program and reading its output,
// waiting for the panel at a size or a place, the tray menu, and the sign-in through the real sheet.
// On a failure it keeps a screenshot and prints the program's output.
class EndToEndFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The desktop a case runs on; a fixture of a case group may ask for another screen or environment.
    virtual Desktop::Options desktopOptions() const { return {}; }
    // More text for the failure report (the output of other programs).
    virtual QString extraFailureReport() const { return {}; }

    Desktop& desktop() { return *m_desktop; }

    // Starts the program and waits until its launch sequence has shown the panel.
    QProcess* launchApp();
    // Everything the program printed so far, read into `m_output`.
    const QString& readOutput();
    bool waitForOutput(const QString& text, std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // Waits for the panel to show at `size`; its geometry, or an empty rectangle.
    QRect waitForPanel(const QSize& size);
    // Waits until the panel shows with a geometry for which `condition` holds; it, or an empty rectangle.
    QRect waitForPanelWhere(const std::function<bool(const QRect&)>& condition);
    // Waits until the panel shows exactly at `geometry` (a move and a resize may arrive one after the
    // other); false, with the last geometry seen in `seen`, when it does not.
    bool waitForPanelAt(const QRect& geometry, QRect* seen = nullptr);
    bool waitForPanelHidden();
    // The embedded tray icon's place, waiting for it; empty when the icon was not embedded.
    QRect trayIcon();

    // Where the panel of `size` hangs: 10 pixels under the icon, centred on it, its right edge 10 pixels
    // inside the screen (unscaled desktops).
    QRect underIcon(const QRect& icon, const QSize& size) const;
    // The signed-in form's default 600 × 850, fitted between the icon and the screen's bottom.
    QSize mainSize(const QRect& icon) const;
    // Waits for the overlays' fixed 500 × 850 form, fitted between the icon and the screen's bottom at
    // its width; its geometry, or an empty rectangle.
    QRect waitForOverlayPanel(const QRect& icon);

    // Opens the tray menu (About, Check for Updates…, Sign Out, Preferences..., Quit) and picks the item
    // `downs` presses down from the top.
    void chooseFromTrayMenu(const QRect& icon, int downs);
    // Signs in as a demo user (by default the first) through the real sign-in sheet, and waits until the
    // program has brought the panel forward for the last time after it.
    void signIn(const QRect& loginPanel, int demoUser = 0);
    // Launches the program, waits for the sign-in panel under the icon and signs in; the icon.
    QRect launchAndSignIn();

    // A tray click within 300 ms of the click that hid the panel counts as that same click; the next
    // click of the case is a new one.
    static void laterClick();
    static QString rectText(const QRect& rect);

    std::unique_ptr<Desktop> m_desktop;
    QProcess* m_app = nullptr;
    QString m_output;
};

// The desktops that the placement and keyboard cases run on: the bare X server, where nothing but the
// program places windows and hands the keyboard on, and one with a window manager (openbox) that places,
// decorates and focuses windows itself.
enum class WindowManager { none, openbox };
inline const auto everyDesktop = ::testing::Values(WindowManager::none, WindowManager::openbox);
// "Bare" or "Openbox", for the case names.
std::string desktopName(const ::testing::TestParamInfo<WindowManager>& info);
void PrintTo(WindowManager manager, std::ostream* out);

// A case group of `Fixture` run on each desktop of `everyDesktop`.
template <class Fixture>
class OnEveryDesktop : public Fixture, public ::testing::WithParamInterface<WindowManager> {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options = Fixture::desktopOptions();
        options.windowManager = this->GetParam() == WindowManager::openbox;
        return options;
    }
};

} // namespace tivora::test

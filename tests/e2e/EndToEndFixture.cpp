/*
 * Runs the program on a test desktop and watches it from outside, through its windows' geometry
 * and its standard output. SetUp starts the desktop, launchApp starts the program on it and
 * empties the collected output, and the helpers that follow rely on both. Nearly all of them poll
 * until a window or a line of text turns up, so a case need not guess how long a step takes. The
 * expected rectangles are computed from the tray icon and the screen size, then compared with what
 * the desktop reports.
 */
#include "e2e/EndToEndFixture.h"

#include "support/DevServerProcess.h"

#include <QThread>
#include <algorithm>

namespace tivora::test {

using namespace std::chrono_literals;

void EndToEndFixture::SetUp() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A case run on each desktop is named "Case/Desktop": the name is that of its screenshot files.
    m_desktop = std::make_unique<Desktop>(
        QString::fromLatin1(info->name()).replace(QLatin1Char('/'), QLatin1Char('-')), desktopOptions());
    // A fatal failure here skips the test's body, but TearDown still runs and so reports on a
    // desktop that did not start.
    ASSERT_TRUE(m_desktop->start()) << qPrintable(m_desktop->error());
}

void EndToEndFixture::TearDown() {
    if (HasFailure() && m_desktop) {
        m_desktop->screenshot(QStringLiteral("failure"));
        if (m_app != nullptr) {
            readOutput();
            std::fprintf(stderr, "--- program output ---\n%s\n%s\n", qPrintable(m_output),
                         m_app->readAllStandardError().constData());
        }
        // The requests the backend saw tell a sign-in that never reached it from one it answered.
        if (m_desktop->hasBackend()) {
            std::fprintf(stderr, "--- backend requests ---\n%s\n", qPrintable(m_desktop->backend().output()));
        }
        if (const QString extra = extraFailureReport(); !extra.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(extra));
        }
    }
    // Last, because the screenshot, the program's output and the backend's requests above are all
    // read through the desktop.
    m_desktop.reset();
}

QProcess* EndToEndFixture::launchApp() {
    m_app = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH));
    // Emptied so that "Launch complete" from an earlier launch in the same case cannot end the
    // wait below at once.
    m_output.clear();
    EXPECT_TRUE(waitForOutput(QStringLiteral("Launch complete"))) << "the launch sequence did not finish";
    return m_app;
}

// Reading drains the process's buffer, so each piece is appended to m_output; a text that arrives
// in two reads is still found whole.
const QString& EndToEndFixture::readOutput() {
    if (m_app != nullptr) {
        m_output += QString::fromUtf8(m_app->readAllStandardOutput());
    }
    return m_output;
}

// Searches all output since the launch, so a line printed before the call counts too. To wait for
// a repeated line, search from an offset as signIn does.
bool EndToEndFixture::waitForOutput(const QString& text, std::chrono::milliseconds timeout) {
    return Desktop::waitUntil([&] { return readOutput().contains(text); }, timeout);
}

QRect EndToEndFixture::waitForPanelWhere(const std::function<bool(const QRect&)>& condition) {
    QRect geometry;
    Desktop::waitUntil([&] {
        const auto panel = m_desktop->panel();
        // Reset at each poll: on a timeout the caller gets an empty rectangle, not the last one
        // that failed the condition.
        geometry = panel && condition(panel->geometry) ? panel->geometry : QRect();
        return !geometry.isEmpty();
    });
    return geometry;
}

QRect EndToEndFixture::waitForPanel(const QSize& size) {
    return waitForPanelWhere([&](const QRect& geometry) { return geometry.size() == size; });
}

bool EndToEndFixture::waitForPanelAt(const QRect& geometry, QRect* seen) {
    QRect last;
    const bool ok = Desktop::waitUntil([&] {
        const auto panel = m_desktop->panel();
        last = panel ? panel->geometry : QRect();
        return last == geometry;
    });
    // Filled on failure too, so that a message can say where the panel was instead.
    if (seen != nullptr) {
        *seen = last;
    }
    return ok;
}

bool EndToEndFixture::waitForPanelHidden() {
    return Desktop::waitUntil([&] { return !m_desktop->panel().has_value(); });
}

QRect EndToEndFixture::trayIcon() {
    QRect icon;
    Desktop::waitUntil([&] {
        const auto found = m_desktop->trayIcon();
        icon = found ? found->geometry : QRect();
        return found.has_value();
    });
    return icon;
}

QRect EndToEndFixture::underIcon(const QRect& icon, const QSize& size) const {
    const int screenWidth = m_desktop->screenSize().width();
    // Centred under the icon, but kept 10 pixels from the right edge and never left of 0. With the
    // icon's centre at x 1891 on a screen 1920 wide, a width of 500 gives min(1641, 1410) = 1410.
    const int x =
        std::max(0, std::min(icon.center().x() - size.width() / 2, screenWidth - 10 - size.width()));
    return QRect(QPoint(x, icon.bottom() + 1 + 10), size);
}

QSize EndToEndFixture::mainSize(const QRect& icon) const {
    // QRect::bottom() is the last row inside the icon. On a screen 768 high with that row at 23,
    // the height is 768 - 1 - 23 - 10 = 734; from underIcon's top of 34 the panel then ends at row
    // 767, the screen's last.
    return {600, std::min(850, m_desktop->screenSize().height() - 1 - icon.bottom() - 10)};
}

QRect EndToEndFixture::waitForOverlayPanel(const QRect& icon) {
    const int room = m_desktop->screenSize().height() - 1 - icon.bottom() - 10;
    // The form gives way to the screen at its width (the overlays scroll their own content).
    return waitForPanelWhere([&](const QRect& geometry) {
        // The signed-in form can have this same height, so the width of 500 against its 600 is
        // what tells the two apart.
        return geometry.height() == std::min(850, room) && geometry.width() == 500;
    });
}

void EndToEndFixture::chooseFromTrayMenu(const QRect& icon, int downs) {
    // Counted before the click, since the menu is recognised only by there being one more window.
    const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
    ASSERT_TRUE(m_desktop->click(icon.center(), 3));
    // The menu takes the keyboard once its window is up.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before;
    })) << "the tray menu did not open";
    m_desktop->screenshot(QStringLiteral("tray-menu"));
    QStringList keys;
    for (int i = 0; i < downs; ++i) {
        keys << QStringLiteral("Down");
    }
    keys << QStringLiteral("Return");
    ASSERT_TRUE(m_desktop->key(keys));
}

void EndToEndFixture::signIn(const QRect& loginPanel, int demoUser) {
    // Marks where this sign-in's output begins, so that the same lines from an earlier sign-in are
    // not taken for it.
    const qsizetype before = readOutput().size();
    ASSERT_TRUE(m_desktop->signInAsDemoUser(loginPanel, demoUser)) << qPrintable(m_desktop->error());
    // After a sign-in the program brings the panel forward a few times over 1.5 s (and more when it was
    // hidden at the last try); a case acts once that has run, or a later step would be undone by it.
    const auto since = [&](const QString& text) {
        return Desktop::waitUntil([&] { return readOutput().indexOf(text, before) >= 0; });
    };
    ASSERT_TRUE(since(QStringLiteral("Attempt 3 of 3: "))) << "the panel was not brought forward";
    if (m_output.indexOf(QStringLiteral("Attempt 3 of 3: Showing"), before) >= 0) {
        // The last attempt that finds the panel hidden shows it and asks for the success schedule.
        ASSERT_TRUE(since(QStringLiteral("Final attempt to show window")));
    }
}

QRect EndToEndFixture::launchAndSignIn() {
    launchApp();
    const QRect icon = trayIcon();
    EXPECT_FALSE(icon.isEmpty()) << "the tray icon was not embedded";
    const QRect login = underIcon(icon, QSize(500, 550));
    QRect seen;
    EXPECT_TRUE(waitForPanelAt(login, &seen))
        << "the sign-in panel did not show under the icon; last seen at " << qPrintable(rectText(seen));
    // A fatal failure in signIn ends only signIn, and the icon is returned regardless; callers
    // check HasFailure() before going on.
    signIn(login);
    return icon;
}

void EndToEndFixture::laterClick() {
    QThread::msleep(400);
}

// Becomes the part of the case's name after the slash, where googletest accepts only letters,
// digits and underscores.
std::string desktopName(const ::testing::TestParamInfo<WindowManager>& info) {
    return info.param == WindowManager::openbox ? "Openbox" : "Bare";
}

// googletest calls this to show the parameter in its messages, where spaces are allowed.
void PrintTo(WindowManager manager, std::ostream* out) {
    *out << (manager == WindowManager::openbox ? "openbox" : "no window manager");
}

// Width and height come first, then the position: a 500 by 550 panel at (1410, 34) reads
// 500x550+1410+34.
QString EndToEndFixture::rectText(const QRect& rect) {
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

} // namespace tivora::test

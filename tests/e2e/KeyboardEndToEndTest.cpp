#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "support/DevBackend.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The keyboard as a user meets it: the panel shown by a sign-in, a tray click or the hot key takes
// typing into its search field at once, clicks beside the fields leave the keyboard there, and the
// saved-search editor takes the name and gives the keyboard back; a button reached by Tab takes Return.
// No case clicks a field before typing.
class KeyboardEndToEndTest : public EndToEndFixture {
protected:
    // ⌃⌥S as the hot key before and after the sign-in (fresh defaults would have ⌘⌃⌥I), and every
    // warehouse searched.
    void seedControlOptionS() {
        const auto settings = UserSettings::makeFreshGeneralDefaults();
        settings->setGlobalShortcut(QStringLiteral("⌃⌥S"));
        settings->setDefaultWarehouseId(QString());
        settings->setDefaultWarehouseName(QString());
        UserDefaults defaults(m_desktop->settingsFilePath());
        defaults.setValue(UserSettings::generalKey, QString::fromUtf8(*settings->encode()));
        settings->setUserId(DevBackend::email());
        defaults.setValue(settings->storageKey(), QString::fromUtf8(*settings->encode()));
    }

    // The signed-in panel after a sign-in, before anything in it has been clicked.
    QRect signedInPanel() {
        const QRect icon = launchAndSignIn();
        const QRect panel = waitForPanel(mainSize(icon));
        EXPECT_FALSE(panel.isEmpty()) << "the signed-in content did not show";
        m_icon = icon;
        return panel;
    }

    static QStringList keysOf(const QString& text) {
        QStringList keys;
        for (const QChar c : text) {
            keys << (c == QLatin1Char(' ') ? QStringLiteral("space") : QString(c));
        }
        return keys;
    }

    int searchesSoFar() { return readOutput().count(QStringLiteral("Fetched ")); }

    // Presses `keys` (the last one starts a search) and waits for that search; the number of products
    // it found, or -1 when none ran.
    int searchBy(const QStringList& keys) {
        const int before = searchesSoFar();
        if (!m_desktop->key(keys)) {
            return -1;
        }
        if (!Desktop::waitUntil([&] { return searchesSoFar() > before; })) {
            return -1;
        }
        static const QRegularExpression fetched(QStringLiteral("Fetched (\\d+) products"));
        QRegularExpressionMatchIterator matches = fetched.globalMatch(readOutput());
        int found = -1;
        while (matches.hasNext()) {
            found = matches.next().captured(1).toInt();
        }
        QThread::msleep(300);
        return found;
    }
    int typeAndSearch(const QString& text) { return searchBy(keysOf(text) << QStringLiteral("Return")); }

    // A later launch of the program with a search link, as the desktop starts it for one: it hands the
    // link over and ends. Waits for the link's search; false when it did not run.
    bool searchByLink(const QString& link) {
        const int before = searchesSoFar();
        QProcess* later = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH), {link});
        if (!later->waitForFinished(20'000) || later->exitCode() != 0) {
            return false;
        }
        if (!Desktop::waitUntil([&] { return searchesSoFar() > before; })) {
            return false;
        }
        QThread::msleep(300);
        return true;
    }

    // Places in the signed-in panel, from its top left.
    static constexpr QPoint addButton{32, 22};         // the saved-search bar's +
    static constexpr QPoint emptySpot{6, 70};          // the margin left of the search field
    static constexpr QPoint availableChip{443, 110};   // the filter bar's Available chip
    static constexpr QPoint warehouseFilter{142, 105}; // the filter bar's Warehouse field
    // Preferences' Default Warehouse field, in their 500 x 850 layer.
    static constexpr QPoint preferencesWarehouse{377, 128};

    QRect m_icon;
};

// The keyboard on each desktop: the bare X server and one with a window manager, which focuses windows
// itself.
using KeyboardOnEveryDesktopTest = OnEveryDesktop<KeyboardEndToEndTest>;
INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardOnEveryDesktopTest, everyDesktop, desktopName);

TEST_P(KeyboardOnEveryDesktopTest, TypingReachesTheSearchFieldHoweverThePanelShows) {
    ASSERT_NO_FATAL_FAILURE(seedControlOptionS());
    const QRect panel = signedInPanel();
    ASSERT_FALSE(panel.isEmpty());

    // Straight after the sign-in.
    const int iphones = typeAndSearch(QStringLiteral("iphone"));
    ASSERT_GT(iphones, 0) << "the typed search did not run";
    m_desktop->screenshot(QStringLiteral("typed-after-sign-in"));

    // A tray click hides the panel and the next shows it: the old text is replaced by the new.
    ASSERT_TRUE(m_desktop->click(m_icon.center()));
    ASSERT_TRUE(waitForPanelHidden());
    laterClick();
    ASSERT_TRUE(m_desktop->click(m_icon.center()));
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty());
    const int ipads = typeAndSearch(QStringLiteral("ipad"));
    m_desktop->screenshot(QStringLiteral("typed-after-tray-click"));
    ASSERT_GT(ipads, 0) << "the text typed after a tray click did not replace the old one";
    ASSERT_NE(ipads, iphones) << "the text typed after a tray click was lost";

    // The hot key: the same.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden());
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty());
    EXPECT_EQ(typeAndSearch(QStringLiteral("iphone")), iphones) << "typing after the hot key went astray";
    m_desktop->screenshot(QStringLiteral("typed-after-hot-key"));

    // A search link shows the panel with its term, and the next word replaces the term; also when the
    // panel is on the screen already.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden());
    ASSERT_TRUE(searchByLink(QStringLiteral("tivoraapp://searchTrigger?searchTerm=iPhone%2015")))
        << "the link's search did not run";
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty());
    m_desktop->screenshot(QStringLiteral("searched-by-link"));
    EXPECT_EQ(typeAndSearch(QStringLiteral("ipad")), ipads) << "typing after a link did not replace its term";
    m_desktop->screenshot(QStringLiteral("typed-after-link"));
    ASSERT_TRUE(searchByLink(QStringLiteral("tivoraapp://searchTrigger?searchTerm=iPhone%2015")));
    EXPECT_EQ(typeAndSearch(QStringLiteral("iphone")), iphones)
        << "typing after a link to the shown panel did not replace its term";

    // A click on the Available chip between two halves of a word: the second half follows the first.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden());
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty());
    ASSERT_TRUE(m_desktop->key(keysOf(QStringLiteral("ip"))));
    const QPoint available = panel.topLeft() + availableChip;
    ASSERT_TRUE(m_desktop->click(available));
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("available-on"));
    ASSERT_TRUE(m_desktop->click(available));
    QThread::msleep(300);
    EXPECT_EQ(typeAndSearch(QStringLiteral("ad")), ipads) << "typing after a click on a chip went astray";

    // A click on an empty spot (the margin left of the search field), then Return: a new search.
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + emptySpot));
    EXPECT_EQ(searchBy({QStringLiteral("Return")}), ipads) << "Return after a click on an empty spot";
    m_desktop->screenshot(QStringLiteral("return-after-empty-spot"));

    // Tab past the exclude field to Export, then Return: Export is pressed (its save dialog opens) and
    // no search runs. Escape closes the dialog.
    const int before = searchesSoFar();
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
    const QString saveDialog = QStringLiteral("^Export Products to Excel$");
    ASSERT_TRUE(Desktop::waitUntil([&] { return !m_desktop->windows(saveDialog).empty(); }))
        << "Return on Export did not open the save dialog";
    m_desktop->screenshot(QStringLiteral("return-on-export"));
    EXPECT_EQ(searchesSoFar(), before) << "Return on Export ran a search";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    EXPECT_TRUE(Desktop::waitUntil([&] { return m_desktop->windows(saveDialog).empty(); }))
        << "Escape did not close the save dialog";
    // The keyboard is back on Export: Shift+Tab twice leads back to the search field.
    EXPECT_EQ(
        searchBy(
            QStringList{QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")}
            << keysOf(QStringLiteral("iphone")) << QStringLiteral("Return")),
        iphones)
        << "after the save dialog the keyboard did not come back to the panel";
}

// An open drop-down list has Return and Escape to itself: each closes the list alone. The preferences
// behind it stay open, and the search behind it starts nothing.
TEST_F(KeyboardEndToEndTest, ReturnAndEscapeInAnOpenListCloseOnlyTheList) {
    const QRect panel = signedInPanel();
    ASSERT_FALSE(panel.isEmpty());
    ASSERT_GT(typeAndSearch(QStringLiteral("iphone")), 0);
    const auto listShown = [this] {
        return !m_desktop->windows(QStringLiteral("^Tivora menu$")).empty();
    };

    // The preferences by their shortcut; their warehouse list by a click.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+comma")}));
    const QRect preferences = waitForOverlayPanel(m_icon);
    ASSERT_FALSE(preferences.isEmpty()) << "the preferences did not open";
    QThread::msleep(1000); // the fade-in, and the warehouses
    for (const QString& key : {QStringLiteral("Return"), QStringLiteral("Escape")}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(m_desktop->click(preferences.topLeft() + preferencesWarehouse));
        ASSERT_TRUE(Desktop::waitUntil(listShown)) << "the warehouse list did not open";
        m_desktop->screenshot(QStringLiteral("preferences-list-open"));
        ASSERT_TRUE(m_desktop->key({key}));
        EXPECT_TRUE(Desktop::waitUntil([&] { return !listShown(); })) << "the list stayed open";
        QThread::msleep(500);
        const std::optional<Desktop::Window> shown = m_desktop->panel();
        ASSERT_TRUE(shown.has_value());
        ASSERT_EQ(shown->geometry, preferences) << "the key reached the preferences behind the list";
        m_desktop->screenshot(QStringLiteral("preferences-list-closed"));
        laterClick();
    }
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty()) << "Escape did not close the preferences";

    // The search screen's warehouse list.
    const int before = searchesSoFar();
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + warehouseFilter));
    ASSERT_TRUE(Desktop::waitUntil(listShown)) << "the warehouse filter did not open";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Return")}));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !listShown(); })) << "the list stayed open";
    QThread::msleep(1000);
    EXPECT_EQ(searchesSoFar(), before) << "Return searched through the open list";
    m_desktop->screenshot(QStringLiteral("search-list-closed"));
}

TEST_F(KeyboardEndToEndTest, TheEditorOpenedByPlusTakesTheNameAndGivesTheKeyboardBack) {
    const QRect panel = signedInPanel();
    ASSERT_FALSE(panel.isEmpty());
    ASSERT_GT(typeAndSearch(QStringLiteral("ipad")), 0);

    ASSERT_TRUE(m_desktop->click(panel.topLeft() + addButton));
    const QString editorTitle = QStringLiteral("^New Saved Search$");
    ASSERT_TRUE(Desktop::waitUntil([&] { return !m_desktop->windows(editorTitle).empty(); }))
        << "+ did not open the editor";
    QThread::msleep(300);
    // The first part of the name.
    ASSERT_TRUE(m_desktop->key(keysOf(QStringLiteral("Tab"))));
    m_desktop->screenshot(QStringLiteral("editor-named-in-part"));

    // A click elsewhere on the desktop hides the panel and its editor; the tray brings both back.
    ASSERT_TRUE(m_desktop->click(QPoint(60, m_desktop->screenSize().height() - 60)));
    ASSERT_TRUE(waitForPanelHidden());
    EXPECT_TRUE(Desktop::waitUntil([&] { return m_desktop->windows(QStringLiteral("^Tab$")).empty(); }))
        << "the editor stayed on the desktop without the panel";
    m_desktop->screenshot(QStringLiteral("hidden-with-editor"));
    laterClick();
    ASSERT_TRUE(m_desktop->click(m_icon.center()));
    ASSERT_FALSE(waitForPanel(panel.size()).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return !m_desktop->windows(QStringLiteral("^Tab$")).empty(); }))
        << "the editor did not come back with the panel";
    QThread::msleep(300);
    ASSERT_TRUE(m_desktop->key(keysOf(QStringLiteral("lets"))));
    std::vector<Desktop::Window> editor;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        editor = m_desktop->windows(QStringLiteral("^Tablets$"));
        return !editor.empty();
    })) << "the name typed into the editor did not arrive";
    m_desktop->screenshot(QStringLiteral("editor-named"));

    // Save, at the sheet's top right.
    const QRect sheet = editor.front().geometry;
    ASSERT_TRUE(m_desktop->click(QPoint(sheet.right() - 30, sheet.top() + 18)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->windows(QStringLiteral("^Tablets$")).empty(); }))
        << "Save did not close the editor";
    EXPECT_TRUE(Desktop::waitUntil([&] {
        QFile file(m_desktop->settingsFilePath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("Tablets");
    })) << "the saved search was not stored";
    m_desktop->screenshot(QStringLiteral("saved"));

    // The keyboard is back in the search field, where it was before the editor.
    EXPECT_GT(searchBy(QStringList{QStringLiteral("ctrl+a")} << keysOf(QStringLiteral("iphone"))
                                                             << QStringLiteral("Return")),
              0)
        << "after the editor the keyboard did not come back to the panel";
}

} // namespace
} // namespace tivora::test

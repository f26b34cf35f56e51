/*
 * Drives the sign-in sheet with real web pages and checks how it reports its end: a callback
 * address, a cancellation or a failure. The first fixture serves small pages from a loopback
 * server, opens the sheet through the presenter and collects the report in its members. The second
 * runs the whole sign-in against the development backend, up to the filled catalogue store.
 * Reports arrive through the Qt event loop, so tests wait with a timeout before they read one. A
 * test finds its sheet among the visible top-level windows, so an earlier sheet must be closed
 * before the next opens.
 */
#include "backend/ui/WebSignInSheet.h"

#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/CatalogSessionTarget.h"
#include "backend/KeychainSession.h"
#include "backend/ui/WebSignInPresenter.h"
#include "catalog/CatalogStore.h"
#include "devserver/DevServer.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <optional>

namespace tivora {
namespace {

// A loopback page that leaves for the callback scheme in each way a sign-in page can: a link, an HTTP
// redirect and a script.
class CallbackPageServer {
public:
    CallbackPageServer() {
        // Port 0 lets the system pick a free port, which url() reads back, so no fixed number can
        // clash with another process.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Empties the queue, so connections that already wait when the signal arrives are
            // answered too.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
            }
        });
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    // Sends one response and closes the connection. A path that starts with /redirect gets the
    // 302, any other path the page with both links.
    static void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        QByteArray response;
        if (request.startsWith("GET /redirect")) {
            // The code names the way out, R here, L in the link and J in the test's script, so a
            // test can tell which one reached the callback.
            response = "HTTP/1.1 302 Found\r\nLocation: tivoraapp://auth?code=R&state=S\r\n"
                       "Content-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
            const QByteArray body = "<html><head><title>Sign in</title></head><body>"
                                    "<a id='link' href='tivoraapp://auth?code=L&state=S'>link</a>"
                                    "<a id='redirect' href='/redirect'>redirect</a></body></html>";
            response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                       QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        }
        socket->write(response);
        // Closes only after the pending bytes are written, where abort() would drop them and cut
        // the response short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

// The sheet on screen (a closed one may linger until its deferred deletion).
WebSignInSheet* visibleSheet() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<WebSignInSheet*>(window); sheet != nullptr && sheet->isVisible()) {
            return sheet;
        }
    }
    return nullptr;
}

class WebSignInSheetTest : public ::testing::Test {
protected:
    // Opens a sheet on `address` and waits for its page to load.
    WebSignInSheet* open(const QUrl& address, bool waitForLoad = true) {
        // Kept in a member because the session holds the sheet open beyond this call; closeSession
        // drops it to take the sheet down.
        m_session =
            m_presenter.open(address, QStringLiteral("tivoraapp"), [this](const WebAuthResult& result) {
                // Counted as well as stored, because a second report would overwrite the first
                // without a trace.
                ++m_completions;
                m_result = result;
            });
        if (!m_session) {
            return nullptr;
        }
        WebSignInSheet* sheet = visibleSheet();
        if (sheet != nullptr && waitForLoad) {
            // Attaching the spy after open() has returned is early enough: loadFinished is
            // delivered by the event loop, which runs again only in wait(). The wait tells that
            // the signal came, not that the load succeeded.
            QSignalSpy loaded(sheet->page(), &QWebEnginePage::loadFinished);
            EXPECT_TRUE(loaded.wait(20000));
        }
        return sheet;
    }

    // Runs the event loop until the completion has stored a result and gives false after 20
    // seconds. Tests assert on it before they dereference m_result.
    bool waitForResult() {
        return QTest::qWaitFor([this] { return m_result.has_value(); }, 20000);
    }

    // Drops the session and waits until its sheet (with its page and profile) is gone.
    void closeSession(WebSignInSheet* sheet) {
        // Turns null when the sheet is destroyed, so the wait below ends at the deletion and not
        // already when the sheet is hidden. The caller's own pointer must not be used after that.
        QPointer<WebSignInSheet> guard(sheet);
        m_session.reset();
        EXPECT_TRUE(QTest::qWaitFor([&guard] { return guard.isNull(); }, 5000));
    }

    // Makes the asynchronous runJavaScript look like a plain call by running the event loop until
    // the answer is there. The optional tells an answer without a value from no answer yet; a
    // timeout fails the test and gives an invalid QVariant.
    static QVariant evaluate(QWebEnginePage* page, const QString& script) {
        std::optional<QVariant> value;
        page->runJavaScript(script, [&value](const QVariant& v) { value = v; });
        EXPECT_TRUE(QTest::qWaitFor([&value] { return value.has_value(); }, 20000));
        return value.value_or(QVariant());
    }

    // Members are destroyed in reverse order, so a session still open ends before the presenter
    // that made it and the server behind its page.
    CallbackPageServer m_server;
    WebSignInPresenter m_presenter;
    std::unique_ptr<WebAuthSession> m_session;
    std::optional<WebAuthResult> m_result;
    int m_completions = 0;
};

TEST_F(WebSignInSheetTest, EveryWayOfLeavingForTheCallbackSchemeIsCaught) {
    struct Case {
        QString script;
        QString code;
    };
    const Case cases[] = {
        {QStringLiteral("document.getElementById('link').click()"), QStringLiteral("L")},
        {QStringLiteral("document.getElementById('redirect').click()"), QStringLiteral("R")},
        {QStringLiteral("window.location.href = 'tivoraapp://auth?code=J&state=S'"), QStringLiteral("J")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // The three cases share one fixture. Without this reset waitForResult would return at once
        // with the result of the case before.
        m_result.reset();
        m_completions = 0;
        WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
        // Sent without a callback, because the script makes the page leave; what it leads to is
        // reported through the session.
        sheet->page()->runJavaScript(c.script);
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::callback);
        EXPECT_EQ(m_result->callback.scheme(), QStringLiteral("tivoraapp"));
        // For the redirect this expects code=R&state=S, taken from the Location header, so the
        // whole query has to come through unchanged.
        EXPECT_EQ(m_result->callback.query(), QStringLiteral("code=%1&state=S").arg(c.code));
        EXPECT_FALSE(sheet->isVisible());
        // A second report would need the event loop to arrive, so the loop runs a little longer
        // before the count is read.
        QTest::qWait(50);
        EXPECT_EQ(m_completions, 1);
        closeSession(sheet);
    }
}

TEST_F(WebSignInSheetTest, ClosingTheSheetIsCancelled) {
    WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")));
    ASSERT_NE(sheet, nullptr);
    // Takes the same path as the window's close button, which also ends in a close event.
    sheet->close();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::cancelled);
    EXPECT_EQ(m_completions, 1);
    closeSession(sheet);
}

// Where no window manager draws a close button the sheet still has a way out: its Cancel button, and
// Escape while the page holds the keyboard. Both are a cancellation.
TEST_F(WebSignInSheetTest, CancelAndEscapeEndTheSheetAsCancelled) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // Cleared for the second pass, so that Escape is not credited with the result of the
        // Cancel button.
        m_result.reset();
        m_completions = 0;
        WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")));
        ASSERT_NE(sheet, nullptr);
        if (escape) {
            // Only the active window can hold the keyboard focus, so activation has to come before
            // the view is given the focus.
            sheet->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
            auto* view = sheet->findChild<QWebEngineView*>();
            ASSERT_NE(view, nullptr);
            view->setFocus();
            // The focus may move a little later, and the key must not go to the sheet itself:
            // Escape there would only show that a dialog closes, not that the page lets the key
            // through.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return QApplication::focusWidget() != nullptr && QApplication::focusWidget() != sheet;
            }));
            // QWebEngineView passes its focus on to an inner widget, so the key is sent to the
            // widget that really holds it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            auto* buttons = sheet->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            ASSERT_NE(cancel, nullptr);
            EXPECT_TRUE(cancel->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::cancelled);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(m_completions, 1);
        closeSession(sheet);
    }
}

// The sheet opens with the keyboard in its page, not on Cancel: the user's first Return or Tab is the
// page's. A Return the page does not take (no link or field holds it) leaves the sheet open; Cancel
// takes it only when it has the keyboard.
TEST_F(WebSignInSheetTest, TheSheetOpensWithTheKeyboardInItsPageAndReturnThereKeepsItOpen) {
    WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")));
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* view = sheet->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // Read without any setFocus() before it: the test only activates the window, so the focus
    // found here is the sheet's own choice.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The inner widget of the view may hold the focus in its place, hence the second condition.
    EXPECT_TRUE(focus == view || view->isAncestorOf(focus))
        << "the keyboard is on " << focus->metaObject()->className();
    // Qt has separate codes for the main Return key and the keypad's Enter, and a dialog's default
    // button answers to both.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        // Nothing is expected to happen, so there is no signal to wait for. The pause gives the
        // key time to reach the page, which runs in another process, and to come back unused.
        QTest::qWait(300);
        EXPECT_FALSE(m_result.has_value()) << "a Return the page did not take ended the sheet";
        EXPECT_TRUE(sheet->isVisible());
    }
    // Cancel takes Return once the user has tabbed to it.
    QPushButton* cancel = sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    // Sets the focus with the reason a Tab key would give, in place of real Tab presses, which the
    // page would take first.
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::cancelled);
    closeSession(sheet);
}

TEST_F(WebSignInSheetTest, ASheetClosedByItsOwnerReportsNothing) {
    WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")));
    ASSERT_NE(sheet, nullptr);
    // The session is dropped before anything has ended the sheet, so the count below must stay at
    // zero. The short wait after it gives a late report the chance to show up.
    closeSession(sheet);
    QTest::qWait(50);
    EXPECT_EQ(m_completions, 0);
}

TEST_F(WebSignInSheetTest, ASheetDestroyedWithItsAnchorIsCancelled) {
    // A plain pointer, because the test deletes the panel itself; that deletion is the event under
    // test.
    auto* panel = new QWidget;
    panel->show();
    m_presenter.setAnchor(panel);
    // Does not wait for the page, since the sheet has to report its end whether or not anything
    // has loaded.
    WebSignInSheet* sheet = open(m_server.url(QStringLiteral("/page")), false);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), panel);
    // Qt deletes child widgets with their parent, so this destroys the sheet while the session is
    // still held.
    delete panel;
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::cancelled);
    // Here the session outlives its sheet, and dropping it must not add a second report.
    // closeSession would not do: it builds a QPointer from the sheet, which is already deleted.
    m_session.reset();
    EXPECT_EQ(m_completions, 1);
}

TEST_F(WebSignInSheetTest, APageThatCannotBeFetchedFails) {
    quint16 closedPort = 0;
    {
        // Takes a free port from the system and gives it back at the end of the block, which
        // leaves a number that nobody listens on.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    // Skips the wait for loadFinished, because the failure has to arrive as a result and that is
    // what the test waits for.
    WebSignInSheet* sheet = open(QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort)), false);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(m_result->outcome, WebAuthResult::Outcome::failed);
    EXPECT_FALSE(m_result->error.isEmpty());
    closeSession(sheet);
}

TEST_F(WebSignInSheetTest, EachSheetHasItsOwnPrivateProfile) {
    WebSignInSheet* first = open(m_server.url(QStringLiteral("/page")));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->page()->profile()->isOffTheRecord());
    // The max-age makes this a lasting cookie and not one for the session only, so a profile that
    // was shared or stored would hand it on to the next sheet.
    evaluate(first->page(), QStringLiteral("document.cookie = 'login=kept; max-age=3600'"));
    // Reading it back proves that the page can set cookies at all. Without this the check on the
    // second sheet, which loads the same address, would pass for the wrong reason.
    EXPECT_EQ(evaluate(first->page(), QStringLiteral("document.cookie")).toString(),
              QStringLiteral("login=kept"));
    closeSession(first);

    WebSignInSheet* second = open(m_server.url(QStringLiteral("/page")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(evaluate(second->page(), QStringLiteral("document.cookie")).toString(), QString());
    closeSession(second);
}

// A refusal shows at once as a null session, which the fixture's own open() would turn into a null
// sheet.
TEST_F(WebSignInSheetTest, OnlyTheRegisteredSchemeCanBeWaitedFor) {
    EXPECT_EQ(m_presenter.open(m_server.url(QStringLiteral("/page")), QStringLiteral("otherapp"),
                               [](const WebAuthResult&) {}),
              nullptr);
}

// The whole sign-in as the user sees it: the development backend's page in the real sheet, a demo user
// chosen, the code exchanged, the session stored and the catalogue store started.
class WebSignInEndToEndTest : public ::testing::Test {
protected:
    // Passes the manager's calls on to the real store and notes that start() came, so a test can
    // tell whether the sign-in got as far as the catalogue.
    class StoreSession : public CatalogSessionTarget {
    public:
        explicit StoreSession(CatalogStore& store)
            : m_store(store) {}
        void start(const QString& token, bool seesCost) override {
            started = true;
            m_store.start(token, seesCost);
        }
        void stop() override { m_store.stop(); }
        bool started = false;

    private:
        // Borrowed, not owned, so the store has to be declared before this object and live longer.
        CatalogStore& m_store;
    };

    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        // Set after start(), when the server is running and its address can be asked for.
        Backend::setBaseUrl(m_server.baseUrl());
        // A new name for each test keeps its stored session apart from those of other runs and of
        // the installed app.
        Backend::setKeychainService(QStringLiteral("com.kelmo.Tivora.test.%1.session")
                                        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    }

    void TearDown() override {
        m_catalogStore.stop();
        bool done = false;
        // Removes the session that a sign-in stored under this test's name. The deletion answers
        // later, so the event loop has to run before the manager is destroyed.
        Backend::deleteSession(&m_manager, [&done](auto) { done = true; });
        (void)QTest::qWaitFor([&done] { return done; }, 10000); // best effort while tearing down
    }

    // Starts a sign-in and plays the user: clicks the page element with the given id, or closes
    // the sheet when the id is empty. The answer has two layers: the optional tells whether the
    // sign-in ended at all, the Expected inside it whether it succeeded.
    std::optional<Expected<void, SignInError>> signInChoosing(const QString& userElement) {
        std::optional<Expected<void, SignInError>> result;
        m_manager.signIn(m_presenter, [&result](Expected<void, SignInError> r) { result = std::move(r); });
        // The sheet opens within the call, before its page can have loaded.
        WebSignInSheet* sheet = visibleSheet();
        // An expectation followed by a plain return, because the ASSERT macros of gtest work only
        // in functions that return void.
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr) {
            return result;
        }
        QSignalSpy loaded(sheet->page(), &QWebEnginePage::loadFinished);
        EXPECT_TRUE(loaded.wait(20000));
        if (userElement.isEmpty()) {
            sheet->close();
        } else {
            sheet->page()->runJavaScript(
                QStringLiteral("document.getElementById('%1').click()").arg(userElement));
        }
        // For a chosen user this wait spans everything after the click, from the callback to the
        // end of the sign-in.
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 20000));
        return result;
    }

    // The order matters: m_store refers to m_catalogStore and m_manager to m_store, so each is
    // built after what it uses and destroyed before it.
    dev::DevServer m_server;
    CatalogStore m_catalogStore{NotificationCenter::defaultCenter(),
                                CatalogStore::Options{}}; // product places: they outlive a late refresh
    StoreSession m_store{m_catalogStore};
    AuthManager m_manager{m_store, NotificationCenter::defaultCenter(), {}};
    WebSignInPresenter m_presenter;
};

TEST_F(WebSignInEndToEndTest, ChoosingAUserOnTheSignInPageSignsThemIn) {
    const auto result = signInChoosing(QStringLiteral("user-olof"));
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value()) << result->error().localizedDescription().toStdString();
    EXPECT_TRUE(m_manager.isAuthenticated());
    EXPECT_EQ(m_manager.currentUser(), (AppUser{QStringLiteral("olof.lind@example.com"), false}));
    EXPECT_TRUE(m_store.started);
    // The store downloads with the new token.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_catalogStore.currentIndex() != nullptr; }, 10000));
}

TEST_F(WebSignInEndToEndTest, ClosingTheSheetCancelsTheSignIn) {
    const auto result = signInChoosing(QString());
    ASSERT_TRUE(result.has_value());
    // The sign-in did end, as the line above checks, but with an error inside.
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().kind(), SignInError::Kind::cancelled);
    EXPECT_FALSE(m_manager.isAuthenticated());
    EXPECT_FALSE(m_store.started);
}

} // namespace
} // namespace tivora

#include "app/AppContext.h"
#include "app/AppDelegate.h"
#include "app/LoginView.h"
#include "app/PopoverWindow.h"
#include "app/SignedInPanelFixture.h"
#include "backend/AuthManager.h"
#include "backend/Backend.h"
#include "backend/KeychainSession.h"
#include "backend/SessionInfo.h"
#include "catalog/CatalogStore.h"
#include "platform/ClickMonitor.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "preferences/ui/PreferencesView.h"
#include "search/ui/FooterView.h"
#include "search/ui/MainContentView.h"
#include "search/ui/SavedSearchEditorView.h"
#include "search/ui/SavedSearchesView.h"
#include "search/ui/TivoraView.h"
#include "settings/UserSettings.h"
#include "support/AsyncWait.h"
#include "support/DevBackend.h"
#include "support/ManualScheduler.h"
#include "ui/IconTextButton.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

enum class Dialog { exportSave, savedSearchEditor, resetConfirmation };
enum class Ending { rejectedSession, trayMenuSignOut };

struct Row {
    const char* name;
    Dialog dialog;
    Ending ending;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The program as it is put together (the delegate over the real composition root, signed in with a
// stored session of the development backend, the panel holding the content the application's factory
// builds), with one of the panel's dialogs open when the session ends: by a refresh the backend answers
// 401, or by the tray menu's Sign Out. At the moment the session is over the dialog is closed, and an
// export whose save dialog was open writes nothing, even when Save is pressed after all.
class SessionEndTest : public ::testing::TestWithParam<Row>, protected test::SignedInPanelFixture {
protected:
    void SetUp() override {
        launchSignedIn();
        if (HasFatalFailure()) {
            return;
        }
        // The launch's first refresh has ended: the next request is the test's own.
        QFuture<CatalogStore::IndexPointer> refreshed = m_context.catalogStore().index();
        ASSERT_TRUE(QTest::qWaitFor([&refreshed] { return refreshed.isFinished(); }, 20000));
        ASSERT_TRUE(refreshed.result());

        // What is open when the session is over.
        QObject::connect(&m_context.authManager(), &AuthManager::isAuthenticatedChanged, &m_receiver,
                         [this](bool signedIn) {
                             if (!signedIn) {
                                 m_openWhenSignedOut = m_open && m_open->isVisible();
                                 m_signedOut = true;
                             }
                         });
    }

    bool showsSignIn() const { return qobject_cast<LoginView*>(panel()->content()) != nullptr; }

    void endSession(Ending ending) {
        if (ending == Ending::rejectedSession) {
            m_backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 401});
            (void)m_context.catalogStore().index();
        } else {
            m_delegate.signOut();
        }
    }
    bool waitForSignIn() {
        return QTest::qWaitFor([this] { return m_signedOut && showsSignIn(); }, 20000);
    }

    QObject m_receiver;
    QPointer<QWidget> m_open;
    bool m_openWhenSignedOut = false;
    bool m_signedOut = false;
};

TEST_P(SessionEndTest, ClosesTheOpenDialogAndWritesNoExport) {
    const Row& row = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("products.csv"));

    switch (row.dialog) {
    case Dialog::exportSave: {
        // The user clicks Export; with the save dialog open the session ends, and then the user presses
        // Save all the same if the dialog is still there.
        bool handled = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            watch.stop();
            m_open = dialog;
            dialog->selectFile(path);
            endSession(row.ending);
            EXPECT_TRUE(waitForSignIn());
            if (m_open && m_open->isVisible()) {
                static_cast<QDialog*>(dialog)->accept();
            }
            handled = true;
        });
        watch.start();
        content()->footer()->exportButton()->click();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return handled && QApplication::activeModalWidget() == nullptr; }, 30000));
        // No file and no alert, also a moment later.
        bool alerted = false;
        QTimer alerts;
        QObject::connect(&alerts, &QTimer::timeout, [&] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                alerted = true;
                QApplication::activeModalWidget()->close();
            }
        });
        alerts.start(10);
        test::spinEventLoop(500ms);
        EXPECT_FALSE(alerted);
        EXPECT_FALSE(QFile::exists(path));
        break;
    }
    case Dialog::savedSearchEditor: {
        SavedSearchesView& bar = *search().savedSearchesView();
        const qsizetype savedBefore = bar.model().settings()->savedSearches().size();
        bar.addButton()->click();
        ASSERT_TRUE(bar.editor());
        m_open = bar.editor();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_open->isVisible(); }, 5000));
        UserSettings* settings = bar.model().settings();
        endSession(row.ending);
        ASSERT_TRUE(waitForSignIn());
        EXPECT_TRUE(!m_open || !m_open->isVisible());
        EXPECT_EQ(settings->savedSearches().size(), savedBefore);
        break;
    }
    case Dialog::resetConfirmation: {
        m_context.notifications().post(NotificationNames::showPreferences);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content()->preferencesOverlay() != nullptr; }, 5000));
        auto* preferences = qobject_cast<PreferencesView*>(content()->preferencesOverlay());
        ASSERT_TRUE(preferences);
        preferences->resetButton()->click();
        m_open = preferences->resetConfirmation();
        ASSERT_TRUE(m_open);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_open->isVisible(); }, 5000));
        endSession(row.ending);
        ASSERT_TRUE(waitForSignIn());
        break;
    }
    }
    EXPECT_FALSE(m_openWhenSignedOut) << "the dialog was still open when the session was over";
    EXPECT_FALSE(m_context.authManager().isAuthenticated());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SessionEndTest,
    ::testing::Values(
        Row{"ExportSaveDialogWhenARefreshAnswers401", Dialog::exportSave, Ending::rejectedSession},
        Row{"ExportSaveDialogAtTheTrayMenusSignOut", Dialog::exportSave, Ending::trayMenuSignOut},
        Row{"SavedSearchEditorAtTheTrayMenusSignOut", Dialog::savedSearchEditor, Ending::trayMenuSignOut},
        Row{"SavedSearchEditorWhenARefreshAnswers401", Dialog::savedSearchEditor, Ending::rejectedSession},
        Row{"ResetConfirmationWhenARefreshAnswers401", Dialog::resetConfirmation, Ending::rejectedSession}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tivora

// Gallery pages of the application shell: the sign-in content idle, opening the page and after a
// failure, in the light and the dark palette.
#include "GalleryRegistry.h"
#include "app/LoginView.h"
#include "app/SignInSheetProcess.h"
#include "backend/AuthManager.h"
#include "backend/CatalogSessionTarget.h"
#include "backend/SignInError.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDateTime>

using namespace tivora;

namespace {

class NoCatalogue : public CatalogSessionTarget {
public:
    void start(const QString&, bool) override {}
    void stop() override {}
};

// A sign-in view over a session manager of its own, which lives as long as the page.
class LoginPage : public QWidget {
public:
    enum class State { idle, opening, failed };

    explicit LoginPage(State state) {
        if (state == State::failed) {
            m_auth.setAuthError(SignInError::badCallback().localizedDescription());
        }
        m_view = new LoginView(m_auth, m_notifications, m_presenter, this);
        m_view->resize(LoginView::minimumContentSize);
        m_opening = state == State::opening;
        setAutoFillBackground(true);
    }

protected:
    // After the view has appeared, which resets its progress.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (m_opening) {
            m_notifications.post(NotificationNames::authenticationSessionStarting);
        }
    }

public:
    // The view goes before the session manager and notification centre it uses.
    ~LoginPage() override { delete m_view; }

private:
    NoCatalogue m_catalogue;
    NotificationCenter m_notifications;
    SignInSheetProcess m_presenter; // never asked: the pages show the view, not the sheet
    AuthManager m_auth{m_catalogue, m_notifications, [] {
                           return QDateTime::currentDateTimeUtc();
                       }};
    LoginView* m_view = nullptr;
    bool m_opening = false;
};

const gallery::Registration pages([](gallery::Registry& registry) {
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        registry.add({QStringLiteral("app-sign-in") + suffix, LoginView::minimumContentSize,
                      [] { return new LoginPage(LoginPage::State::idle); }, dark});
        registry.add({QStringLiteral("app-sign-in-opening") + suffix, LoginView::minimumContentSize,
                      [] { return new LoginPage(LoginPage::State::opening); }, dark});
        registry.add({QStringLiteral("app-sign-in-failed") + suffix, LoginView::minimumContentSize,
                      [] { return new LoginPage(LoginPage::State::failed); }, dark});
    }
});

} // namespace

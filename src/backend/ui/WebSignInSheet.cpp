#include "backend/ui/WebSignInSheet.h"

#include "backend/ui/SignInCallbackHandler.h"
#include "backend/ui/SignInCallbackScheme.h"
#include "ui/FocusedButtonKeys.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace tivora {

namespace {
// net::ERR_ABORTED: a navigation replaced by another one (or by the callback), not a failure.
constexpr int navigationAborted = -3;
} // namespace

WebSignInSheet::WebSignInSheet(const QUrl& address, QWidget* parent)
    : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    resize(480, 640);

    // A profile without a storage name is off the record: cookies, cache and logins live in memory
    // and go away with this sheet.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_handler = new SignInCallbackHandler(m_profile);
    m_profile->installUrlSchemeHandler(SignInCallbackScheme::name(), m_handler);
    connect(m_handler, &SignInCallbackHandler::callbackReceived, this,
            [this](const QUrl& url) { complete(WebAuthResult::fromCallback(url)); });

    m_view = new QWebEngineView(this);
    m_page = new QWebEnginePage(m_profile, m_view);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebSignInSheet::onLoadingChanged);
    // The window is the program's, so its title is too, in the user's language, whatever the page calls
    // itself.
    setWindowTitle(tr("Tivora sign-in", "Sign-in window title"));

    // A way out that needs no window manager: the sheet has no other close button where none runs.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("signInSheetButtons"));
    buttons->setContentsMargins(12, 8, 12, 12);
    // The program's own text rather than the platform's, which not every system's Qt catalogue has.
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel", "Sign-in window button that closes it without signing in"));
    // Never the dialog's default: a Return that the page leaves alone must not end the sign-in. Cancel
    // takes Return only while it has the keyboard itself, as the panel's buttons do.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    new FocusedButtonKeys(this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The page holds the keyboard and takes every key it is given, so the dialog's own Escape never
    // comes: a shortcut of the window sees the key first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    // The keyboard starts in the page, as the user's first Tab or Return is meant for it. Left to the
    // dialog, it would go to Cancel (the page has no widget to take it until it renders), and a Return
    // meant for the page would cancel the sign-in.
    m_view->setFocus();

    // Closing the sheet in any way (Cancel, Escape, the window's close button) without a callback is a
    // cancellation.
    connect(this, &QDialog::finished, this, [this] { complete(WebAuthResult::cancelled()); });

    m_page->load(address);
}

WebSignInSheet::~WebSignInSheet() {
    // The page must go before its profile, or the engine keeps a profile alive without a page.
    delete m_view;
}

QWebEnginePage* WebSignInSheet::page() const {
    return m_page;
}

void WebSignInSheet::complete(const WebAuthResult& result) {
    if (m_completed) {
        return;
    }
    m_completed = true;
    if (isVisible()) {
        hide();
    }
    Q_EMIT completed(result);
}

void WebSignInSheet::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
        return;
    }
    // An HTTP error page still shows the server's text to the user, and an aborted navigation is
    // replaced by another one; only a page that could not be fetched at all ends the sheet.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
        info.errorCode() == navigationAborted ||
        info.url().scheme().toLatin1() == SignInCallbackScheme::name()) {
        return;
    }
    //: The web sign-in sheet could not fetch the sign-in page
    complete(
        WebAuthResult::failed(tr("The sign-in page could not be loaded. Check the network connection.")));
}

} // namespace tivora

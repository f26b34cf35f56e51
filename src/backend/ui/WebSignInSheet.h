#pragma once

#include "backend/WebAuthResult.h"

#include <QDialog>
#include <QUrl>

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace tivora {

class SignInCallbackHandler;

// The web sign-in sheet: a window-modal dialog over the panel that shows the sign-in page in a private
// browser (a new off-the-record profile of its own, destroyed with the sheet, so no cookies or logins
// are shared with anything) and ends when the page navigates to the callback scheme. Only this
// sheet's own scheme handler can end it with a callback.
class WebSignInSheet : public QDialog {
    Q_OBJECT
public:
    WebSignInSheet(const QUrl& address, QWidget* parent);
    ~WebSignInSheet() override;

    // The page that shows the sign-in page (tests drive it with scripts).
    QWebEnginePage* page() const;

Q_SIGNALS:
    // Emitted exactly once: the callback address, `cancelled` when the sheet was closed without one,
    // or `failed` when the page could not be loaded.
    void completed(const tivora::WebAuthResult& result);

private:
    void complete(const WebAuthResult& result);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineProfile* m_profile = nullptr;
    SignInCallbackHandler* m_handler = nullptr;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    bool m_completed = false;
};

} // namespace tivora

#pragma once

#include "backend/WebAuthPresenter.h"

#include <QPointer>
#include <QWidget>

namespace tivora {

// Shows the sign-in page in a `WebSignInSheet` over the anchor window: the window that the sign-in view
// sets, else the application's first top-level window, else a sheet of its own.
class WebSignInPresenter : public WebAuthPresenter {
public:
    explicit WebSignInPresenter(QWidget* anchor = nullptr);

    void setAnchor(QWidget* anchor) { m_anchor = anchor; }
    QWidget* anchorWindow() const;

    // Null (could not start) when the callback scheme is not the registered one or there is no widget
    // application.
    std::unique_ptr<WebAuthSession> open(const QUrl& address, const QString& callbackScheme,
                                         Completion completion) override;

private:
    QPointer<QWidget> m_anchor;
};

} // namespace tivora

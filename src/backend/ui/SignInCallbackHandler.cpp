#include "backend/ui/SignInCallbackHandler.h"

#include <QWebEngineUrlRequestJob>

namespace tivora {

void SignInCallbackHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    // Nothing is shown for the callback: the sheet closes as soon as it has the address.
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
    if (m_received) {
        return;
    }
    m_received = true;
    Q_EMIT callbackReceived(url);
}

} // namespace tivora

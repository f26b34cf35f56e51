#include "backend/ui/WebSignInPresenter.h"

#include "backend/ui/SignInCallbackScheme.h"
#include "backend/ui/WebSignInSheet.h"

#include <QApplication>
#include <QTimer>

namespace tivora {

namespace {

// What a sheet and its session share: the owner's completion, called at most once and never after the
// session is gone.
struct SheetCompletion {
    WebAuthPresenter::Completion completion;

    void finish(const WebAuthResult& result) {
        if (!completion) {
            return;
        }
        const WebAuthPresenter::Completion once = std::move(completion);
        completion = nullptr;
        once(result);
    }
};

class WebSignInSheetSession : public WebAuthSession {
public:
    WebSignInSheetSession(WebSignInSheet* sheet, std::shared_ptr<SheetCompletion> completion)
        : m_sheet(sheet)
        , m_completion(std::move(completion)) {}

    ~WebSignInSheetSession() override {
        // A sheet closed by its owner reports nothing.
        m_completion->completion = nullptr;
        if (m_sheet.isNull()) {
            return;
        }
        m_sheet->hide();
        // Later, because the owner may be running inside the sheet's own completion.
        m_sheet->deleteLater();
    }

    void bringForward() override {
        if (!m_sheet.isNull() && m_sheet->isVisible()) {
            m_sheet->raise();
            m_sheet->activateWindow();
        }
    }

private:
    QPointer<WebSignInSheet> m_sheet;
    std::shared_ptr<SheetCompletion> m_completion;
};

} // namespace

WebSignInPresenter::WebSignInPresenter(QWidget* anchor)
    : m_anchor(anchor) {}

QWidget* WebSignInPresenter::anchorWindow() const {
    if (!m_anchor.isNull()) {
        return m_anchor->window();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Only a window the user sees: the web engine keeps hidden top-level helpers of its own, and a
        // sheet parented to one of those would vanish with it.
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Tool || type == Qt::Dialog) &&
            qobject_cast<WebSignInSheet*>(window) == nullptr) {
            return window;
        }
    }
    return nullptr;
}

std::unique_ptr<WebAuthSession> WebSignInPresenter::open(const QUrl& address, const QString& callbackScheme,
                                                         Completion completion) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        callbackScheme.toLatin1() != SignInCallbackScheme::name() || !SignInCallbackScheme::isRegistered()) {
        return nullptr;
    }
    auto shared = std::make_shared<SheetCompletion>(SheetCompletion{std::move(completion)});
    auto* sheet = new WebSignInSheet(address, anchorWindow());
    QObject::connect(sheet, &WebSignInSheet::completed, sheet,
                     [shared](const WebAuthResult& result) { shared->finish(result); });
    // A sheet destroyed with its anchor window never reports; its sign-in must still end.
    QObject::connect(sheet, &QObject::destroyed, qApp, [shared] {
        QTimer::singleShot(0, qApp, [shared] { shared->finish(WebAuthResult::cancelled()); });
    });
    auto session = std::make_unique<WebSignInSheetSession>(sheet, shared);
    sheet->open();
    return session;
}

} // namespace tivora

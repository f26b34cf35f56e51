#pragma once

#include "backend/WebAuthPresenter.h"

#include <QByteArray>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace tivora {

class ClickMonitor;

// Shows the web sign-in sheet in a short-lived helper process (this same program started with
// `helperArgument`), so that the web engine and its helper processes exist only while the sheet is
// open and end with it: a signed-in run never carries the engine. The helper prints one line with the
// outcome and ends; the sheet is kept above the panel as its transient window.
//
// The sheet opens in the middle of the panel's screen. While it is open the owner can ask the helper, over
// its standard input, to bring the sheet forward.
//
// The outcome travels over the helper's standard output, a pipe only this process holds; the callback
// address is never logged. Before that, the helper reports its window, which the click monitor then
// counts as one of this program's while the sheet is open: a click in the sheet is no click elsewhere.
// A sheet that closes with the keyboard says so before its outcome, and the keyboard goes to the panel's
// window as it is at that moment.
class SignInSheetProcess : public WebAuthPresenter {
public:
    static inline const QString helperArgument = QStringLiteral("--sign-in-sheet");
    // The helper's line saying that its sheet had the keyboard when it closed.
    static inline const QByteArray keyboardLine = QByteArrayLiteral("keyboard");
    // Gives the keyboard to the shown panel's native window, `window`, after a sheet that had it closed.
    using KeyboardHandOff = std::function<void(quint64 window)>;

    // The program started as the helper, before the helper's own arguments; by default this executable.
    struct Helper {
        QString program;
        QStringList arguments;
    };

    // `anchor`'s window is the one the sheet stays above, and the one that takes the keyboard back.
    // `clickMonitor` (may be null) adopts the sheet's window while it is open; it must outlive the
    // presenter. `handOff` replaces the hand-off of the keyboard (by default, on X11 without a window
    // manager, where nothing else hands it on).
    explicit SignInSheetProcess(QWidget* anchor = nullptr, Helper helper = {},
                                ClickMonitor* clickMonitor = nullptr, KeyboardHandOff handOff = {});

    std::unique_ptr<WebAuthSession> open(const QUrl& address, const QString& callbackScheme,
                                         Completion completion) override;

    // The environment the helper starts with; none (the default): this process's own.
    static void setHelperEnvironment(std::optional<QProcessEnvironment> environment);
    static std::optional<QProcessEnvironment> helperEnvironment();

    // The helper's side: when `arguments` start the helper, runs the sheet to its end and returns the
    // process's exit code; otherwise none. Call first thing in `main`, before any application object.
    static std::optional<int> runHelperIfAsked(int& argc, char** argv);

    // One outcome line and back ("callback <address>", "cancelled", "failed <text>").
    static QByteArray encode(const WebAuthResult& result);
    static std::optional<WebAuthResult> decode(const QByteArray& line);
    // The helper's line naming its window ("window <id>") and back.
    static QByteArray encodeWindow(quint64 windowId);
    static std::optional<quint64> decodeWindow(const QByteArray& line);
    // The area the sheet is placed in ("x,y,w,h") and back; none unless four whole numbers of a
    // non-empty area.
    static QString encodeArea(const QRect& area);
    static std::optional<QRect> decodeArea(const QString& text);
    // The place of a sheet of `size` in `area`: centred, and no larger than the area.
    static QRect sheetGeometry(const QSize& size, const QRect& area);

private:
    QPointer<QWidget> m_anchor;
    Helper m_helper;
    ClickMonitor* m_clickMonitor = nullptr;
    KeyboardHandOff m_handOff;
};

} // namespace tivora

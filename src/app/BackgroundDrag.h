#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace tivora {

// Moves a frameless top-level window by its background: a left press that no control took (it reached
// the window itself) starts the window system's own move, which follows the pointer to the release.
// Where the window system offers none (X11 without a window manager), the window follows the pointer
// here until the release. Main thread only; a child of the window it moves.
class BackgroundDrag : public QObject {
    Q_OBJECT

public:
    explicit BackgroundDrag(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    // Where the pointer holds the window, in the window's frame, while it follows the pointer here.
    std::optional<QPoint> m_grip;
};

} // namespace tivora

#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

namespace tivora {

// Moves a frameless top-level window by its background: after a left press that no control took (it
// reached the window itself), a drag moves the window with the pointer until the release; a click stays
// a click. On X11 the window follows the pointer here; elsewhere the window system's own move does it
// where it offers one. Main thread only; a child of the window it moves.
class BackgroundDrag : public QObject {
    Q_OBJECT

public:
    explicit BackgroundDrag(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    // Where the pointer holds the window, in the window's frame, from the press to the release (or to
    // the start of the window system's move).
    std::optional<QPoint> m_grip;
    std::optional<QPoint> m_pressedAt;
    // The pointer has dragged past the press: the window follows it.
    bool m_following = false;
};

} // namespace tivora

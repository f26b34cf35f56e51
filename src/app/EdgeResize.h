#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <Qt>

class QWidget;
class QWindow;

namespace tivora {

// Resizes a frameless top-level window by its edges and corners (PanelEdges): after a left press within
// a few pixels of the border, over whatever control lies there, a drag moves the edges it took (a click
// there does nothing). On X11, and where the window system offers no resize of its own (the offscreen
// platform), the edges follow the pointer here until the release, within the window's size limits and
// the screen's available area; elsewhere the window system's own resize does it.
// Over the border the pointer takes the resize shape. Only while the window's size limits leave room to
// resize; a fixed-size window keeps every press for its controls. A size grip in the corner (`grip`, may
// be null) is drawn by itself but resizes through here, so that it keeps the same limits.
//
// Main thread only; a child of the window it resizes.
class EdgeResize : public QObject {
    Q_OBJECT

public:
    EdgeResize(QWidget* window, QWidget* grip = nullptr);
    ~EdgeResize() override;

Q_SIGNALS:
    // The user let go of an edge this object moved (a resize by the window system ends out of sight).
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isResizable() const;
    // The edges a press at `position` (in the window) takes.
    Qt::Edges edgesAt(QPoint position) const;
    // Moves the dragged edges to where `pointer` (on the screen) has taken them since the press.
    void resizeTo(QPoint pointer);
    // Shows the resize shape for `edges`, or gives the pointer back to the controls for none.
    void showCursorFor(Qt::Edges edges);

    QWidget* m_window;
    QPointer<QWidget> m_grip;
    // From a press on the border until the pointer drags: the edges it took.
    Qt::Edges m_pressed;
    // While the edges follow the pointer here: which, from where, and the geometry at the press.
    Qt::Edges m_dragging;
    QPoint m_pressedAt;
    QRect m_startGeometry;
    Qt::Edges m_cursorEdges;
};

} // namespace tivora

#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace tivora {

// A small window that shows `content` next to a cell: below the cell's rectangle (or above it, for
// popovers that open upwards), on the other side when that one has no room, always inside the screen's
// available area. It takes the content's height for its width; what does not fit the screen scrolls.
// When the content changes its size (its rows arrive), the popover is sized and placed again, both in one
// step: a content never resizes the popover's window itself, which would grow it over its cell.
//
// Two flavours:
// - hover: a frameless window that takes no input, no focus and no grab (X11: an override-redirect
//   tooltip window, transparent for input). The cell underneath keeps its enter/leave events and its
//   clicks, so moving onto the popover counts as leaving the cell.
// - click: a Qt::Popup for content with controls; it grabs the pointer and closes on an outside click.
//
// A popover is made new for each opening and deletes itself when it closes. It closes when the window
// of its anchor hides, when the anchor goes away, and on any signal passed to closeOn() (the list
// scrolls, its model resets ...). Main thread only.
//
//     auto* popover = new AnchoredPopover(AnchoredPopover::Kind::hover, new StockPopoverView(...), cell);
//     popover->closeOn(list->verticalScrollBar(), &QScrollBar::valueChanged);
//     popover->popUp(cellRectInGlobalCoordinates);
class AnchoredPopover : public QWidget {
    Q_OBJECT
public:
    enum class Kind { hover, click };
    // The side of the cell a popover prefers.
    enum class Edge { below, above };

    // Where a cell that opens popovers sits: painted cells have no widget of their own, so they name
    // the widget that owns their popovers and say where they are when a popover opens.
    struct Anchor {
        QWidget* owner = nullptr;
        std::function<QRect()> cellGlobalRect;
        // Further close conditions (the list scrolls, its model resets), applied to each new popover.
        std::function<void(AnchoredPopover*)> prepare;
    };

    // Makes a popover of `kind` for `content` at `anchor` and shows it; null (and `content` deleted)
    // when the anchor has no owner.
    static AnchoredPopover* open(Kind kind, QWidget* content, const Anchor& anchor);

    // `anchor` is the widget the popover belongs to (the list viewport, the cell ...): the popover is
    // its child window, deleted with it, and closes when the anchor's window hides. The popover takes
    // ownership of `content`.
    AnchoredPopover(Kind kind, QWidget* content, QWidget* anchor);
    ~AnchoredPopover() override;

    Kind kind() const { return m_kind; }
    QWidget* content() const { return m_content; }

    // Sizes the popover to its content and shows it against `anchorGlobalRect`.
    void popUp(const QRect& anchorGlobalRect);
    void setPreferredEdge(Edge edge) { m_edge = edge; }
    // Whether the content was taller than the screen and scrolls.
    bool scrolls() const { return m_scroll != nullptr; }

    // Closes (and so deletes) the popover when `sender` emits `signal`.
    template <typename Sender, typename Signal>
    void closeOn(const Sender* sender, Signal signal) {
        connect(sender, signal, this, &QWidget::close);
    }

    // Gives the popovers that will show `content` a frame with rounded corners of `radius` instead of
    // the square one (the corners outside it are cut from the window). Call before handing it over.
    static void setCornerRadius(QWidget* content, qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    // Where a popover of `size` goes for a cell at `anchor` (both global) on a screen whose available
    // area is `available`: `gap` below the cell (or above it, by `preferred`), left edges aligned; on the
    // other side when it would not fit on its own and fits better there; then moved inside `available`.
    static QRect placement(const QSize& size, const QRect& anchor, const QRect& available, int gap = 2,
                           Edge preferred = Edge::below);
    // The room on the side of the cell that `placement` picks for a popover of `natural` size: the
    // area's width and the height between the cell's gap and the area's edge on that side.
    static QSize room(const QSize& natural, const QRect& anchor, const QRect& available, int gap = 2,
                      Edge preferred = Edge::below);
    // The popover's size for content whose height at its width makes `natural`, in `room`: the natural
    // size, cut to the room; a cut height scrolls, so the width then takes `scrollBarWidth` more where
    // the room allows.
    static QSize fittedSize(const QSize& natural, const QSize& room, int scrollBarWidth);

Q_SIGNALS:
    // Emitted once, when the popover closes by any means (just before it is deleted).
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The content's width and its height at that width, with the border.
    QSize naturalSize() const;
    void scrollContent(const QSize& size);
    // Sizes and moves the popover for its content's current size against the cell it opened at.
    void place();
    // Places the popover again once the layouts have settled (its content changed its size).
    void schedulePlace();

    Kind m_kind;
    Edge m_edge = Edge::below;
    QWidget* m_content;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_anchorWindow;
    bool m_closedEmitted = false;
    QRect m_anchorRect;
    bool m_placeQueued = false;
    qreal m_cornerRadius = 0;
};

} // namespace tivora

#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace tivora {

// A small window that shows `content` next to a cell: below the cell's rectangle, or above it when the
// screen has no room below, always inside the screen's available area.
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
    // area is `available`: `gap` below the cell, left edges aligned; above the cell when it would not
    // fit below and fits better above; then moved inside `available`.
    static QRect placement(const QSize& size, const QRect& anchor, const QRect& available, int gap = 2);

Q_SIGNALS:
    // Emitted once, when the popover closes by any means (just before it is deleted).
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Kind m_kind;
    QWidget* m_content;
    QPointer<QWidget> m_anchorWindow;
    bool m_closedEmitted = false;
    qreal m_cornerRadius = 0;
};

} // namespace tivora

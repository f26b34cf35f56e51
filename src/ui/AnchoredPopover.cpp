#include "ui/AnchoredPopover.h"

#include "platform/MainQueue.h"
#include "ui/Colors.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Where a content keeps the corner radius it asked for.
const char* const cornerRadiusProperty = "tivoraPopoverCornerRadius";

Qt::WindowFlags flagsFor(AnchoredPopover::Kind kind) {
    if (kind == AnchoredPopover::Kind::click) {
        return Qt::Popup | Qt::FramelessWindowHint;
    }
    // Workaround: only a tooltip window is override-redirect on X11, which keeps the window manager's
    // focus and taskbar away from it. It must not take input either, or the pointer moving onto it
    // would be taken from the cell underneath.
    return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
           Qt::WindowTransparentForInput;
}

} // namespace

AnchoredPopover::AnchoredPopover(Kind kind, QWidget* content, QWidget* anchor)
    : QWidget(anchor, flagsFor(kind))
    , m_kind(kind)
    , m_content(content) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating, kind == Kind::hover);
    if (kind == Kind::hover) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the border painted below
    // The popover's size and place change together, only in place(): resized where it stands, a
    // popover above its cell would grow down over the cell before being moved up, and the pointer
    // resting on the cell would leave it for the popover, which then closes.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (content) {
        m_cornerRadius = content->property(cornerRadiusProperty).toReal();
        layout->addWidget(content);
        // A popover that opens with "Loading..." grows when its rows arrive: it is placed again then,
        // so that it stays whole on the screen and goes above the cell once it no longer fits below.
        content->installEventFilter(this);
    }
    if (anchor) {
        m_anchorWindow = anchor->window();
        m_anchorWindow->installEventFilter(this);
        if (m_anchorWindow != anchor) {
            anchor->installEventFilter(this);
        }
    }
}

AnchoredPopover::~AnchoredPopover() {
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        Q_EMIT closed();
    }
}

AnchoredPopover* AnchoredPopover::open(Kind kind, QWidget* content, const Anchor& anchor) {
    if (!anchor.owner) {
        delete content;
        return nullptr;
    }
    auto* popover = new AnchoredPopover(kind, content, anchor.owner);
    if (anchor.prepare) {
        anchor.prepare(popover);
    }
    const QRect cell = anchor.cellGlobalRect
                           ? anchor.cellGlobalRect()
                           : QRect(anchor.owner->mapToGlobal(QPoint(0, 0)), anchor.owner->size());
    popover->popUp(cell);
    return popover;
}

namespace {

// Whether a popover of `height` goes above the cell: on its preferred side unless it does not fit there
// and the other side has more room.
bool opensAbove(int height, const QRect& anchor, const QRect& available, int gap,
                AnchoredPopover::Edge preferred) {
    const int roomBelow = available.bottom() - anchor.bottom() - gap;
    const int roomAbove = anchor.top() - available.top() - gap;
    return preferred == AnchoredPopover::Edge::above ? !(height > roomAbove && roomBelow > roomAbove)
                                                     : height > roomBelow && roomAbove > roomBelow;
}

} // namespace

QRect AnchoredPopover::placement(const QSize& size, const QRect& anchor, const QRect& available, int gap,
                                 Edge preferred) {
    QRect rect(QPoint(anchor.left(), anchor.bottom() + 1 + gap), size);
    if (opensAbove(size.height(), anchor, available, gap, preferred)) {
        rect.moveBottom(anchor.top() - 1 - gap);
    }
    // Inside the screen: right and bottom edges first, so that a popover larger than the screen keeps
    // its top-left corner visible.
    if (rect.right() > available.right()) {
        rect.moveRight(available.right());
    }
    if (rect.bottom() > available.bottom()) {
        rect.moveBottom(available.bottom());
    }
    if (rect.left() < available.left()) {
        rect.moveLeft(available.left());
    }
    if (rect.top() < available.top()) {
        rect.moveTop(available.top());
    }
    return rect;
}

QSize AnchoredPopover::room(const QSize& natural, const QRect& anchor, const QRect& available, int gap,
                            Edge preferred) {
    const int height = opensAbove(natural.height(), anchor, available, gap, preferred)
                           ? anchor.top() - gap - available.top()
                           : available.bottom() - anchor.bottom() - gap;
    return {available.width(), std::max(height, 1)};
}

QSize AnchoredPopover::fittedSize(const QSize& natural, const QSize& available, int scrollBarWidth) {
    if (natural.height() <= available.height()) {
        return natural.boundedTo(available);
    }
    return QSize(natural.width() + scrollBarWidth, available.height()).boundedTo(available);
}

QSize AnchoredPopover::naturalSize() const {
    if (m_content == nullptr) {
        return {2, 2};
    }
    // Within the content's own limits, as a layout would give it (a column of a fixed width).
    const QSize hint = m_content->sizeHint()
                           .expandedTo(m_content->minimumSizeHint())
                           .expandedTo(m_content->minimumSize())
                           .boundedTo(m_content->maximumSize());
    const int height =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(hint.width()) : hint.height();
    return QSize(hint.width(), std::max(height, hint.height())) + QSize(2, 2);
}

void AnchoredPopover::scrollContent(const QSize& size) {
    // The border stays around the scroll area; the content keeps its width and its whole height in it.
    if (m_scroll == nullptr) {
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        layout()->removeWidget(m_content);
        m_scroll->setWidget(m_content);
        layout()->addWidget(m_scroll);
    }
    m_scroll->setFixedSize(size - QSize(2, 2));
}

void AnchoredPopover::popUp(const QRect& anchorGlobalRect) {
    m_anchorRect = anchorGlobalRect;
    ensurePolished();
    place();
    show();
}

void AnchoredPopover::place() {
    QScreen* screen = QGuiApplication::screenAt(m_anchorRect.center());
    if (!screen && m_anchorWindow) {
        screen = m_anchorWindow->screen();
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect(m_anchorRect.topLeft(), size() * 4);
    // Sized from the content's height at its width, not from adjustSize(), which caps a window at two
    // thirds of the screen; only what does not fit the screen scrolls.
    const QSize natural = naturalSize();
    // Cut to the room on its side of the cell, so that it never covers the cell that opened it.
    const QSize fitted = fittedSize(natural, room(natural, m_anchorRect, available, 2, m_edge),
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    if (m_scroll || fitted.height() < natural.height()) {
        scrollContent(fitted);
    }
    // Size and place at once (see the constructor).
    setGeometry(placement(fitted, m_anchorRect, available, 2, m_edge));
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        schedulePlace();
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType() && watched != m_content) {
        close();
    }
    return QWidget::eventFilter(watched, event);
}

bool AnchoredPopover::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        schedulePlace();
    }
    return handled;
}

void AnchoredPopover::schedulePlace() {
    if (!isVisible() || m_placeQueued) {
        return;
    }
    // After the layouts have taken the content's new size.
    m_placeQueued = true;
    MainQueue::post(this, [this] {
        m_placeQueued = false;
        if (isVisible()) {
            place();
        }
    });
}

void AnchoredPopover::closeEvent(QCloseEvent* event) {
    if (!m_closedEmitted) {
        m_closedEmitted = true;
        Q_EMIT closed();
    }
    QWidget::closeEvent(event);
}

void AnchoredPopover::setCornerRadius(QWidget* content, qreal radius) {
    content->setProperty(cornerRadiusProperty, radius);
}

void AnchoredPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = Colors::color(Colors::Name::windowBackground, palette());
    const QColor border = Colors::color(Colors::Name::separator, palette());
    if (m_cornerRadius <= 0) {
        painter.fillRect(rect(), background);
        painter.setPen(border);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
}

void AnchoredPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_cornerRadius > 0) {
        // Workaround: without a compositor a translucent window shows black corners; the window itself
        // is cut to the rounded shape instead.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

} // namespace tivora

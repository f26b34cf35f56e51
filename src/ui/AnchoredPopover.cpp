#include "ui/AnchoredPopover.h"

#include "ui/Colors.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>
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
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (content) {
        m_cornerRadius = content->property(cornerRadiusProperty).toReal();
        layout->addWidget(content);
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

QRect AnchoredPopover::placement(const QSize& size, const QRect& anchor, const QRect& available, int gap) {
    QRect rect(QPoint(anchor.left(), anchor.bottom() + 1 + gap), size);
    const int roomBelow = available.bottom() - anchor.bottom() - gap;
    const int roomAbove = anchor.top() - available.top() - gap;
    if (size.height() > roomBelow && roomAbove > roomBelow) {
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

void AnchoredPopover::popUp(const QRect& anchorGlobalRect) {
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchorGlobalRect.center());
    if (!screen && m_anchorWindow) {
        screen = m_anchorWindow->screen();
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available =
        screen ? screen->availableGeometry() : QRect(anchorGlobalRect.topLeft(), size() * 4);
    setGeometry(placement(size(), anchorGlobalRect, available));
    show();
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        close();
    }
    return QWidget::eventFilter(watched, event);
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

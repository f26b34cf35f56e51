#include "ui/PanelMenuWindow.h"

#include "platform/DesktopCompositor.h"
#include "ui/Colors.h"
#include "ui/Metrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tivora {

namespace {

constexpr qreal cornerRadius = Metrics::popoverRadius;

} // namespace

PanelMenuWindow::PanelMenuWindow(PanelMenuEntries entries, qreal scale, PanelMenuList::Choose choose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)
    , m_scale(scale)
    , m_list(new PanelMenuList(std::move(entries), scale, std::move(choose)))
    , m_scrollArea(new QScrollArea(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Workaround: soft rounded corners need a compositor to blend them; without one a shape mask cuts
    // them.
    m_translucent = DesktopCompositor::isRunning();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Tivora menu"));

    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollArea->setWidget(m_list);
    // After setWidget, which turns the list's fill on: the window's own surface shows through.
    m_list->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    // One pixel for the outline on every side.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_scrollArea);
}

QSize PanelMenuWindow::contentSize() const {
    return m_list->sizeHint() + QSize(2, 2);
}

int PanelMenuWindow::radius() const {
    return qRound(cornerRadius * m_scale);
}

void PanelMenuWindow::paintEvent(QPaintEvent*) {
    // A raised surface: the control ground (lighter than the page in both palettes) inside a full
    // outline, so the menu stands apart from the page it covers.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius(), radius());
    painter.fillPath(path, Colors::color(Colors::Name::controlBackground, palette()));
    painter.setPen(QPen(Colors::color(Colors::Name::outline, palette()), 1));
    painter.drawPath(path);
}

void PanelMenuWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Scroll indicators only when the rows do not fit.
    m_scrollArea->setVerticalScrollBarPolicy(height() < contentSize().height() ? Qt::ScrollBarAlwaysOn
                                                                               : Qt::ScrollBarAlwaysOff);
    if (m_translucent) {
        return;
    }
    // Workaround: without a compositor transparent window pixels would show black.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius(), radius());
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace tivora

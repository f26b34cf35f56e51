#include "ui/ProminentButton.h"

#include "ui/Colors.h"
#include "ui/FocusRing.h"
#include "ui/Metrics.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : QPushButton(parent) {
    // Qt reads "&" in a button's text as a mnemonic; doubled, it stays the character it is.
    setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QColor ProminentButton::fillColor() const {
    // The active group's accent: a dark palette's disabled highlight is a grey that reads as no accent.
    QColor fill = palette().color(QPalette::Active, QPalette::Highlight);
    if (!isEnabled()) {
        return Colors::withOpacity(fill, 0.5);
    }
    if (isDown()) {
        return fill.darker(115);
    }
    return m_hovered ? fill.lighter(108) : fill;
}

QColor ProminentButton::textColor() const {
    const QColor text = palette().color(QPalette::Active, QPalette::HighlightedText);
    return isEnabled() ? text : Colors::withOpacity(text, 0.7);
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Within the same bounds as the style's bezel of a plain button beside it.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, Metrics::buttonRadius, Metrics::buttonRadius);
    painter.fillPath(path, fillColor());
    painter.setFont(font());
    painter.setPen(textColor());
    const QString shown = text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(shown, Qt::ElideRight, qRound(frame.width()) - 8));
    if (hasFocus()) {
        FocusRing::paint(painter, frame, textColor(), Metrics::buttonRadius);
    }
}

void ProminentButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void ProminentButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

} // namespace tivora

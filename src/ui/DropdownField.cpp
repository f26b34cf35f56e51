/*
 * Draws a titled field on top of DropdownButton, which still handles the click, the menu and the
 * scale. Measuring and painting share the same point constants, scaled by px(), and the same
 * fonts, made for contentScale(), so the size hint matches what paintEvent lays out. A change of
 * title or font asks the parent layout to measure again.
 */
#include "ui/DropdownField.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal fieldHeight = 22;
constexpr qreal horizontalPadding = 8;
constexpr qreal spacing = 6;
constexpr qreal cornerRadius = 5;

} // namespace

DropdownField::DropdownField(PanelMenu& menu, QString title, Entries entries, QWidget* parent)
    : DropdownButton(menu, std::move(entries), parent) {
    // Goes through setTitle so that the accessible name is set along with the text.
    setTitle(title);
    // Kept at its natural width: the chip row beside the fields wraps first when room is short.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void DropdownField::setTitle(const QString& title) {
    if (title == m_title) {
        return;
    }
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QFont DropdownField::titleFont() const {
    return TextStyles::font(TextStyles::Style::body, contentScale());
}

int DropdownField::chevronSize() const {
    return Icons::sizeFor(TextStyles::font(TextStyles::Style::caption2, contentScale()),
                          Icons::ImageScale::medium);
}

QSize DropdownField::sizeHint() const {
    // Rounded up, because a width cut by a fraction of a pixel could elide a title that should
    // fit.
    const int text = qCeil(QFontMetricsF(titleFont()).horizontalAdvance(m_title));
    return {2 * px(horizontalPadding) + text + px(spacing) + chevronSize(), px(fieldHeight)};
}

QSize DropdownField::minimumSizeHint() const {
    // Leaves out the title's real width and keeps px(20) for it, so a long title can be elided
    // instead of forcing the field wide.
    return {2 * px(horizontalPadding) + px(spacing) + chevronSize() + px(20), px(fieldHeight)};
}

void DropdownField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        // The hints are measured from fonts, so the old ones may no longer hold.
        updateGeometry();
    }
    DropdownButton::changeEvent(event);
}

void DropdownField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // A pen one unit wide is centred on its path; the half-pixel inset keeps the stroke inside the
    // widget. In a field 100 wide the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, px(cornerRadius), px(cornerRadius));
    painter.fillPath(path, pal.color(isDown() ? QPalette::Midlight : QPalette::Button));
    painter.setPen(QPen(Colors::color(Colors::Name::separator, pal), 1));
    painter.drawPath(path);

    const int chevron = chevronSize();
    const QRect content = rect().adjusted(px(horizontalPadding), 0, -px(horizontalPadding), 0);
    // QRect::right() is the last column inside the rectangle, hence the + 1. In a field 100 wide
    // with padding 8, content ends at column 91 and a chevron of 10 covers columns 82 to 91.
    const QRect chevronRect(content.right() + 1 - chevron, content.center().y() - chevron / 2 + 1, chevron,
                            chevron);
    Icons::paint(&painter, chevronRect, QStringLiteral("chevron.up.chevron.down"),
                 Colors::color(Colors::Name::secondary, pal));

    QRect textRect = content;
    // The title gets what is left of the chevron. At the width from sizeHint this is one pixel
    // more than the measured title, so the title is not cut there.
    textRect.setRight(chevronRect.left() - px(spacing));
    painter.setFont(titleFont());
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, textRect.width()));
}

} // namespace tivora

/*
 * Sizes and paints one icon cell from point constants multiplied by a scale that is fixed at
 * construction. The size hint and the paint stack the same parts, padding, square, gap and
 * caption, so a change to one must be made in the other. Selection is only a flag set from
 * outside: a click does not change it here.
 */
#include "search/ui/IconChoiceButton.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal frameSide = 44;
constexpr qreal symbolSide = 24;
constexpr qreal cornerRadius = 8;
constexpr qreal padding = 5;
constexpr qreal spacing = 4;
constexpr qreal minimumCellWidth = 60;

} // namespace

IconChoiceButton::IconChoiceButton(QString name, QString systemName, qreal scale, QWidget* parent)
    : QAbstractButton(parent)
    , m_name(std::move(name))
    , m_systemName(std::move(systemName))
    , m_scale(scale) {
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The caption is painted and never set as the button's text, so screen readers need the name
    // from here.
    setAccessibleName(m_name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconChoiceButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QFont IconChoiceButton::captionFont() const {
    return TextStyles::font(TextStyles::Style::caption, m_scale);
}

QSize IconChoiceButton::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    // The widest of square, caption and minimum cell, without padding, which is added below. At
    // scale 1 a short name gives max(44, 50) + 10 = 60; a name 70.2 wide is rounded up to 71 and
    // gives 81.
    const int width = std::max({px(frameSide), qCeil(QFontMetricsF(captionFont()).horizontalAdvance(m_name)),
                                px(minimumCellWidth) - 2 * px(padding)});
    return {width + 2 * px(padding), 2 * px(padding) + px(frameSide) + px(spacing) + metrics.height()};
}

void IconChoiceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF frame((width() - px(frameSide)) / 2.0, px(padding), px(frameSide), px(frameSide));
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(frame, px(cornerRadius), px(cornerRadius));
        painter.fillPath(path, Colors::withOpacity(Colors::color(Colors::Name::accent, pal), 0.2));
    }
    // Left unrounded, unlike the square, which goes through px().
    const qreal symbol = symbolSide * m_scale;
    Icons::paint(&painter,
                 QRectF(frame.center().x() - symbol / 2, frame.center().y() - symbol / 2, symbol, symbol),
                 m_systemName, Colors::color(Colors::Name::primary, pal));
    painter.setFont(captionFont());
    painter.setPen(Colors::color(Colors::Name::primary, pal));
    // At scale 1 the caption starts at 5 + 44 + 4 = 53, which leaves the lower padding of 5 free
    // at the hinted height. It may use the full width, side padding included, before it is elided.
    const QRect text(0, int(frame.bottom()) + px(spacing), width(), painter.fontMetrics().height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_name, Qt::ElideRight, width()));
}

} // namespace tivora

/*
 * Draws a saved search as a coloured, fixed-size button and keeps its own copy of the search for
 * the owner to read back. sizeHint and paintEvent add up the same paddings, icon size and spacing,
 * so a change to one has to be made in the other.
 */
#include "search/ui/SavedSearchButton.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tivora {

namespace {

// Points, times the content scale; the label is 11 points of a 13-point system size.
constexpr qreal buttonHeight = 25;
constexpr qreal horizontalPadding = 10;
constexpr qreal spacing = 6;
constexpr qreal cornerRadius = 6;
constexpr qreal labelFraction = 11.0 / 13.0;

} // namespace

SavedSearchButton::SavedSearchButton(const SavedSearch& search, qreal scale, QWidget* parent)
    : QAbstractButton(parent)
    , m_search(search)
    , m_scale(scale) {
    // A click leaves the keyboard focus where it was, for example in a text field.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(search.name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SavedSearchButton::labelFont() const {
    return TextStyles::system(labelFraction, m_scale);
}

QSize SavedSearchButton::sizeHint() const {
    const int icon = Icons::sizeFor(labelFont());
    // Rounded up, so a width of 79.3 gets 80 whole pixels. With an icon of 14 at scale 1 the
    // button is then 20 + 14 + 6 + 80 = 120 wide.
    const int text = qCeil(QFontMetricsF(labelFont()).horizontalAdvance(m_search.name));
    return {2 * px(horizontalPadding) + icon + px(spacing) + text, px(buttonHeight)};
}

void SavedSearchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), px(cornerRadius), px(cornerRadius));
    painter.fillPath(path, QColor::fromRgba(m_search.color()));
    if (isDown()) {
        // The pressed state darkens whatever colour the search has with translucent black, so no
        // second colour per search is needed.
        painter.fillPath(path, QColor(0, 0, 0, 40));
    }
    const QColor white = Colors::color(Colors::Name::white, palette());
    const int icon = Icons::sizeFor(labelFont());
    const QRect content = rect().adjusted(px(horizontalPadding), 0, -px(horizontalPadding), 0);
    Icons::paint(&painter, QRectF(content.left(), (height() - icon) / 2.0, icon, icon), m_search.iconName,
                 white);
    const QRect textRect = content.adjusted(icon + px(spacing), 0, 0, 0);
    painter.setFont(labelFont());
    painter.setPen(white);
    // The name is cut with an ellipsis only when the button is narrower than its size hint.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_search.name, Qt::ElideRight, textRect.width()));
}

} // namespace tivora

/*
 * Draws a chip from a Look that is handed in, and holds no rule about when it is on. setLook()
 * stores the look and mirrors it into the checked state; sizeHint() and paintEvent() then work
 * from the same look, scale and rounded measures, so the text gets the width that was measured for
 * it. A change to a measure in one of them has to be made in the other as well.
 */
#include "search/ui/FilterChipButton.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QtMath>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal chipHeight = 25;
constexpr qreal horizontalPadding = 10;
constexpr qreal spacing = 6;
constexpr qreal cornerRadius = 6;

Colors::Name colorName(FilterChips::Tint tint) {
    switch (tint) {
    case FilterChips::Tint::green:
        return Colors::Name::green;
    case FilterChips::Tint::purple:
        return Colors::Name::purple;
    case FilterChips::Tint::red:
        return Colors::Name::red;
    case FilterChips::Tint::blue:
        // Blue leaves the switch and shares the final return, which also gives a result for a
        // value outside the listed tints.
        break;
    }
    return Colors::Name::blue;
}

} // namespace

FilterChipButton::FilterChipButton(FilterChips::Chip chip, QWidget* parent)
    : QAbstractButton(parent)
    , m_chip(chip)
    , m_look(FilterChips::look(chip, {})) {
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAccessibleName(m_look.accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterChipButton::setLook(const FilterChips::Look& look) {
    // Compared before m_look is overwritten. Only text and icon name ask for a new layout; a
    // change of tint or on state needs just the repaint.
    const bool resized = look.text != m_look.text || look.iconName != m_look.iconName;
    m_look = look;
    setAccessibleName(look.accessibleName);
    // setChecked() would emit toggled() when the state changes. Blocking it keeps a look set by
    // the program from being taken for a user's action.
    const QSignalBlocker quiet(this);
    setChecked(look.on);
    if (resized) {
        updateGeometry();
    }
    update();
}

void FilterChipButton::setContentScale(qreal scale) {
    if (!qFuzzyCompare(scale, m_scale)) {
        m_scale = scale;
        updateGeometry();
        update();
    }
}

QFont FilterChipButton::textFont() const {
    return TextStyles::font(TextStyles::Style::subheadline, m_scale);
}

int FilterChipButton::iconSide() const {
    return Icons::sizeFor(textFont(), Icons::ImageScale::small);
}

// Each part is rounded to whole pixels by itself. With an icon of 14 and a text 40.2 wide at scale
// 1, the width is 14 + 41 + 6 + 2 * 10 = 81 and the height 25; without text it is 14 + 20 = 34.
QSize FilterChipButton::sizeHint() const {
    int width = iconSide();
    if (!m_look.text.isEmpty()) {
        width += qCeil(QFontMetricsF(textFont()).horizontalAdvance(m_look.text)) + px(spacing);
    }
    return {width + 2 * px(horizontalPadding), px(chipHeight)};
}

void FilterChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), px(cornerRadius), px(cornerRadius));
    const QColor background = m_look.on ? Colors::color(colorName(m_look.tint), pal)
                                        : Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.3);
    painter.fillPath(path, background);
    if (isDown()) {
        painter.fillPath(path, Colors::withOpacity(Colors::color(Colors::Name::black, pal), 0.1));
    }

    const QColor foreground =
        m_look.on ? Colors::color(Colors::Name::white, pal) : Colors::color(Colors::Name::primary, pal);
    const bool iconOnly = m_look.text.isEmpty();
    // Toggle chips show a gray circle while off; the sort button's icon follows the text colour.
    const QColor iconColor = m_look.on || iconOnly ? foreground : Colors::color(Colors::Name::gray, pal);
    const int icon = iconSide();
    QRect content = rect().adjusted(px(horizontalPadding), 0, -px(horizontalPadding), 0);
    if (!iconOnly) {
        painter.setFont(textFont());
        painter.setPen(foreground);
        // The text takes what icon and gap leave over. At the hinted width that is exactly the
        // rounded-up text advance, and the icon ends at the right padding.
        const int textWidth = content.width() - icon - px(spacing);
        painter.drawText(QRect(content.left(), 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_look.text);
        content.setLeft(content.left() + textWidth + px(spacing));
    }
    Icons::paint(&painter, QRectF(content.left(), (height() - icon) / 2.0, icon, icon), m_look.iconName,
                 iconColor);
}

} // namespace tivora

/*
 * Paints a stock line by hand: the tint first, then the figure at the right edge, then the name in
 * the room left over. The figure is measured before the name because it is not elided; the name
 * gives way. The height comes from the two fonts and the padding, so the texts themselves do not
 * change it.
 */
#include "details/ui/StockLineView.h"

#include "ui/Colors.h"
#include "ui/TextStyles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

namespace {

constexpr int horizontalPadding = 6;
constexpr qreal cornerRadius = 4;

QFont nameFont() {
    return TextStyles::font(TextStyles::Style::callout);
}

QFont figureFont() {
    return TextStyles::font(TextStyles::Style::callout, 1.0, QFont::Bold);
}

} // namespace

StockLineView::StockLineView(QString name, QString figure, QColor tint, int verticalPadding, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_figure(std::move(figure))
    , m_tint(tint)
    , m_verticalPadding(verticalPadding) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A repaint is enough: sizeHint() already takes the taller of the two fonts, so a switch to bold
// leaves the height as it was.
void StockLineView::setBoldName(bool bold) {
    m_boldName = bold;
    update();
}

QSize StockLineView::sizeHint() const {
    const int height = std::max(QFontMetrics(nameFont()).height(), QFontMetrics(figureFont()).height());
    return {100, height + 2 * m_verticalPadding};
}

void StockLineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_tint.isValid() && m_tint.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(path, m_tint);
    }
    const QRect content = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    painter.setPen(Colors::color(Colors::Name::primary, palette()));
    painter.setFont(figureFont());
    const int figureWidth = painter.fontMetrics().horizontalAdvance(m_figure);
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_figure);
    painter.setFont(m_boldName ? figureFont() : nameFont());
    // At a width of 200 the content is 188 wide; a figure of 40 and the gap of 8 leave 140 for the
    // name. The floor of 0 covers a line too narrow for its figure.
    const int nameWidth = std::max(0, content.width() - figureWidth - 8);
    painter.drawText(QRect(content.left(), content.top(), nameWidth, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_name, Qt::ElideRight, nameWidth));
}

} // namespace tivora

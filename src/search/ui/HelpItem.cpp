/*
 * Pairs a wrapping label with a symbol painted into the strip that the layout's left margin keeps
 * free. Constructor and paint share the column constants, so text and symbol stay apart.
 */
#include "search/ui/HelpItem.h"

#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tivora {

namespace {

constexpr int symbolColumn = 24;
constexpr int symbolSide = 18;
constexpr int textGap = 12;

} // namespace

HelpItem::HelpItem(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon) {
    // The symbol's column and the gap after it; paintEvent draws the symbol there.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(symbolColumn + textGap, 0, 0, 0);
    auto* label = new QLabel(this);
    // Keeps markup characters in a text literal.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    row->addWidget(label, 1);
    setMinimumHeight(symbolSide);
}

void HelpItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Centred both ways: 3 from the left, and at height 50, 16 from the top, beside the text's
    // middle.
    const QRect symbol((symbolColumn - symbolSide) / 2, (height() - symbolSide) / 2, symbolSide, symbolSide);
    Icons::paint(&painter, symbol, m_icon, Colors::color(Colors::Name::blue, palette()));
}

} // namespace tivora

#include "search/ui/HelpItem.h"

#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tivora {

HelpItem::HelpItem(const QString& icon, const QString& text, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* symbol = new QLabel(this);
    symbol->setFixedWidth(24);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(
        Icons::pixmap(icon, Colors::color(Colors::Name::blue, palette()), 18, devicePixelRatioF()));
    symbol->setAccessibleName(QString()); // decoration only
    symbol->setFocusPolicy(Qt::NoFocus);
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(label, 1);
}

} // namespace tivora

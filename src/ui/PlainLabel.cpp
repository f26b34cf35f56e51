/*
 * Builds labels and colours widget text; each longer plainLabel overload calls the next shorter
 * one, so the plain-text format is set in a single place.
 */
#include "ui/PlainLabel.h"

#include "ui/Icons.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>

namespace tivora {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The default format guesses, and would render text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(font);
    return label;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, font, parent);
    setTextColor(label, color);
    return label;
}

QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, font, color, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel* symbolLabel(const QString& symbol, const QColor& tint, int side, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The pixmap is made for the pixel density of the parent, or for 1.0 when there is no parent
    // to ask.
    label->setPixmap(Icons::pixmap(symbol, tint, side, parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // With no colour group named, setColor covers the active, inactive and disabled states alike.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void setTextColor(QWidget* widget, Colors::Name name) {
    setTextColor(widget, Colors::color(name, widget->palette()));
}

} // namespace tivora

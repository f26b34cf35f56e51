#pragma once

#include "ui/Colors.h"

#include <QString>

class QColor;
class QFont;
class QLabel;
class QWidget;

namespace tivora {

// A label for text that comes from data or users: always plain text, so markup in a product name or a
// warehouse note shows as the characters it is and never as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent);
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent);
// The same, in `color` (the label's window-text colour).
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// The same with its lines centred (a title or a note over a centred column).
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

// A label showing the system symbol `symbol` in `tint`, `side` pixels square.
QLabel* symbolLabel(const QString& symbol, const QColor& tint, int side, QWidget* parent);

// Draws `widget`'s text in `color`: a label's text, a flat button's title and a field's text alike.
void setTextColor(QWidget* widget, const QColor& color);
// The same in the named colour of `widget`'s palette (light or dark).
void setTextColor(QWidget* widget, Colors::Name name);

} // namespace tivora

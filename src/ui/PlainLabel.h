#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QWidget;

namespace tivora {

// A label for text that comes from data or users: always plain text, so markup in a product name or a
// warehouse note shows as the characters it is and never as rich text.
QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent);
// The same, in `color` (the label's window-text colour).
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

// Draws `widget`'s text in `color`: a label's text, a flat button's title and a field's text alike.
void setTextColor(QWidget* widget, const QColor& color);

} // namespace tivora

#pragma once

class QString;
class QToolButton;
class QWidget;

namespace tivora {

// The flat button at the top left of a detail screen that goes back to the screen below it: a chevron
// in the accent colour beside `text`, with the pointing hand over it.
QToolButton* backButton(const QString& text, QWidget* parent);

} // namespace tivora

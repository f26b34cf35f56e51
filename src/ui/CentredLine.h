#pragma once

class QLabel;
class QWidget;

namespace tivora {

// A status line of a detail screen: flexible space, `lead` (a symbol or a spinner; may be null), `text`
// and flexible space, with no margins of its own.
QWidget* centredLine(QWidget* parent, QWidget* lead, QLabel* text);

} // namespace tivora

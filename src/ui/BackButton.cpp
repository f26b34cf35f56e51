/*
 * Builds a flat tool button owned by `parent`; the chevron's colour and size are read from the
 * button's own palette and font once, when the button is built.
 */
#include "ui/BackButton.h"

#include "ui/Colors.h"
#include "ui/Icons.h"

#include <QToolButton>

namespace tivora {

QToolButton* backButton(const QString& text, QWidget* parent) {
    auto* back = new QToolButton(parent);
    back->setAutoRaise(true);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setText(text);
    back->setIcon(Icons::icon(QStringLiteral("chevron.left"),
                              Colors::color(Colors::Name::accent, back->palette()),
                              Icons::sizeFor(back->font())));
    back->setCursor(Qt::PointingHandCursor);
    return back;
}

} // namespace tivora

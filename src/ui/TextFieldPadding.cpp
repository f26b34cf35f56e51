/*
 * Sets a line edit's text margins to what is left of the wanted padding after the style's frame
 * and the field's own margin.
 */
#include "ui/TextFieldPadding.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace tivora::TextFieldPadding {

namespace {

// QLineEdit's own space between its contents rectangle and the text, on either side.
constexpr int lineEditMargin = 2;

} // namespace

void apply(QLineEdit* field, int pixels) {
    QStyleOptionFrame option;
    option.initFrom(field);
    // Only the insets are used, so the size hint serves even before a layout has sized the field.
    option.rect = QRect(QPoint(0, 0), field->sizeHint());
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    // With 8 wanted and contents starting 3 in, 8 - 3 - 2 leaves 3; a deeper frame gives 0.
    const int left = std::max(0, pixels - (contents.left() - option.rect.left()) - lineEditMargin);
    const int right = std::max(0, pixels - (option.rect.right() - contents.right()) - lineEditMargin);
    const QMargins current = field->textMargins();
    field->setTextMargins(left, current.top(), right, current.bottom());
}

} // namespace tivora::TextFieldPadding

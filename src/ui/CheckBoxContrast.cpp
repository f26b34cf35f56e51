#include "ui/CheckBoxContrast.h"

#include "ui/Colors.h"

#include <QAbstractButton>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace tivora::CheckBoxContrast {

namespace {

QColor mixed(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount);
}

// The application's style (whichever is current: a proxy without a base style follows it), with the
// check box indicator drawn from a raised palette when the palette is dark.
class RaisedIndicatorStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != PE_IndicatorCheckBox || !button || !Colors::isDark(option->palette)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOptionButton raised = *button;
        const QColor window = option->palette.color(QPalette::Window);
        const QColor text = option->palette.color(QPalette::WindowText);
        raised.palette.setColor(QPalette::Base, mixed(window, text, 0.12));
        // Workaround: Fusion draws the box's border in the window colour darkened by 40%, which is
        // darker than a dark window; a window colour this light gives a border halfway to the text.
        raised.palette.setColor(QPalette::Window, mixed(window, text, 0.5).lighter(140));
        QProxyStyle::drawPrimitive(element, &raised, painter, widget);
    }
};

} // namespace

void apply(QAbstractButton* checkBox) {
    auto* style = new RaisedIndicatorStyle;
    style->setParent(checkBox);
    checkBox->setStyle(style);
}

} // namespace tivora::CheckBoxContrast

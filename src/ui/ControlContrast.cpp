#include "ui/ControlContrast.h"

#include "ui/Colors.h"

#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QWidget>

namespace tivora::ControlContrast {

namespace {

QColor mixed(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount);
}

// The application's style (whichever is current: a proxy without a base style follows it), with check
// box indicators and text field frames drawn from a raised palette when the palette is dark.
class RaisedControlStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (!Colors::isDark(option->palette)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QColor window = option->palette.color(QPalette::Window);
        const QColor text = option->palette.color(QPalette::WindowText);
        // Workaround: Fusion draws these borders in the window colour darkened by 40%, which is darker
        // than a dark window; a window colour this much lighter gives a border `amount` of the way to
        // the text colour.
        const auto raise = [&](QStyleOption& raised, qreal amount) {
            raised.palette.setColor(QPalette::Window, mixed(window, text, amount).lighter(140));
        };
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && element == PE_IndicatorCheckBox) {
            QStyleOptionButton raised = *button;
            raised.palette.setColor(QPalette::Base, mixed(window, text, 0.12));
            raise(raised, 0.5);
            QProxyStyle::drawPrimitive(element, &raised, painter, widget);
            return;
        }
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            frame && (element == PE_PanelLineEdit || element == PE_FrameLineEdit)) {
            QStyleOptionFrame raised = *frame;
            raise(raised, 0.3);
            QProxyStyle::drawPrimitive(element, &raised, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void apply(QWidget* control) {
    auto* style = new RaisedControlStyle;
    style->setParent(control);
    control->setStyle(style);
}

} // namespace tivora::ControlContrast

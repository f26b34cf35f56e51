/*
 * Sets up a padded column of fixed width and turns repeated show events into a single firstShown
 * call.
 */
#include "ui/PopoverColumn.h"

#include "ui/Metrics.h"

#include <QVBoxLayout>

namespace tivora {

PopoverColumn::PopoverColumn(int width, QWidget* parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout(this)) {
    setFixedWidth(width);
    m_body->setContentsMargins(Metrics::popoverPadding, Metrics::popoverPadding, Metrics::popoverPadding,
                               Metrics::popoverPadding);
    m_body->setSpacing(Metrics::smallSpacing);
}

void PopoverColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        // Set before the call, so a show event raised inside firstShown cannot run it again.
        m_shown = true;
        firstShown();
    }
}

} // namespace tivora

/*
 * Empties a layout by taking the first item until none is left, recursing into nested layouts
 * before deleting them.
 */
#include "ui/ClearLayout.h"

#include <QLayout>
#include <QWidget>

namespace tivora {

void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clearLayoutLater(nested);
        }
        // Deleting a widget's item leaves the widget itself alive until its deleteLater runs.
        delete item;
    }
}

} // namespace tivora

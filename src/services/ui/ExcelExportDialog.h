#pragma once

#include "services/ExcelExporter.h"

#include <QList>

class QWidget;

namespace tivora {

// The export of the shown product list: a save dialog above `window`, an atomic UTF-8 write of the CSV
// text, and an alert with the outcome. Main thread only.
class ExcelExportDialog {
public:
    // Runs the dialog modally and writes the file. Returns once the file is written; the alert is
    // shown afterwards, when the caller's current event-loop work has returned. Cancelling is silent.
    static void exportProducts(QWidget* window, const QList<Product>& products,
                               const ExcelExporter::TagMap& tags);
};

} // namespace tivora

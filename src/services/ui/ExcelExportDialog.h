#pragma once

#include "services/ExcelExporter.h"

#include <QList>

class QObject;
class QWidget;

namespace tivora {

// The export of the shown product list: a save dialog above `window`, an atomic UTF-8 write of the CSV
// text, and an alert with the outcome. Main thread only.
class ExcelExportDialog {
public:
    // Runs the dialog modally and writes the file. Returns once the file is written; the alert is
    // shown afterwards, when the caller's current event-loop work has returned. Cancelling is silent.
    // The export belongs to `session` (when given): once that object is gone (the user's session has
    // ended), the open dialog or alert closes, and a file not yet written is not written at all.
    static void exportProducts(QWidget* window, const QList<Product>& products,
                               const ExcelExporter::TagMap& tags, QObject* session = nullptr);
};

} // namespace tivora

/*
 * The export runs in one pass on the calling thread: ask for a path, build the CSV, write it, then
 * queue an alert with the result. Both the dialog and the alert run nested event loops, during
 * which the session can end, so each is closed by the session's destroyed signal and the session
 * is tested again around them. Outcome carries the result from the write to the later alert.
 */
#include "services/ui/ExcelExportDialog.h"

#include "platform/MainQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace tivora {

namespace {

// `error` is filled only when `written` stays false.
struct Outcome {
    bool written = false;
    QString fileName;
    QString error;
};

Outcome writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes a temporary file next to the target and renames it over the target only when
    // everything was written, so a failed export never leaves a partial or emptied file behind.
    QSaveFile file(path);
    Outcome outcome{false, QFileInfo(path).fileName(), QString()};
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = file.errorString();
        return outcome;
    }
    // A short write and a failed one (-1) both differ from the size. commit() does the rename, so
    // the export has not succeeded until it returns true. The error text is read before
    // cancelWriting().
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        outcome.error = file.errorString();
        file.cancelWriting();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

// `bound` separates an export that never had a session from one whose session is gone; the
// QPointer is null in both cases.
void showAlert(QWidget* window, const Outcome& outcome, const QPointer<QObject>& session, bool bound) {
    if (bound && !session) {
        return;
    }
    QMessageBox box(window);
    if (bound) {
        QObject::connect(session.data(), &QObject::destroyed, &box, &QDialog::reject);
    }
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::PlainText); // the file name and error text are not markup
    box.setText(outcome.written ? QStringLiteral("Export Successful") : QStringLiteral("Export Failed"));
    box.setInformativeText(outcome.written ? QStringLiteral("Products exported to ") + outcome.fileName
                                           : QStringLiteral("Failed to export products: ") + outcome.error);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Falls back to the home directory when the documents location is unknown or does not exist on
// disk.
QString startDirectory() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

void ExcelExportDialog::exportProducts(QWidget* window, const QList<Product>& products,
                                       const ExcelExporter::TagMap& tags, QObject* session) {
    // Recorded now because `guard` turns null once the session is destroyed.
    const bool bound = session != nullptr;
    const QPointer<QObject> guard(session);
    QFileDialog dialog(window, QStringLiteral("Export Products to Excel"));
    if (bound) {
        QObject::connect(session, &QObject::destroyed, &dialog, &QDialog::reject);
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(startDirectory());
    dialog.selectFile(ExcelExporter::proposedFileName(QDateTime::currentDateTime()));
    // The guard is tested even after an accepted dialog, since the session may have ended while it
    // was open; nothing is written then.
    if (dialog.exec() != QDialog::Accepted || (bound && !guard)) {
        return;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        return;
    }

    // `products` and `tags` are read only here, after the dialog's event loop, so the caller must
    // keep both alive until this function returns.
    const Outcome outcome = writeFile(chosen.first(), ExcelExporter::makeCSV(products, tags).toUtf8());

    // Posted twice so that the alert's own event loop starts only after the caller's current work
    // has finished.
    QPointer<QWidget> parent(window);
    // The lambdas hold copies because this function has returned by the time they run. If the
    // window is destroyed first, `parent` is null and the alert opens without a parent.
    MainQueue::post([parent, outcome, guard, bound] {
        MainQueue::post([parent, outcome, guard, bound] { showAlert(parent.data(), outcome, guard, bound); });
    });
}

} // namespace tivora

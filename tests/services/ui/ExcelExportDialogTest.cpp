/*
 * Drives the real export dialog from the outside. exportProducts runs the file dialog modally and
 * blocks, so a polling timer is set up beforehand and acts on the dialog from within its event
 * loop. The file is written before exportProducts returns, while the alert opens later, when the
 * test runs the event loop and a second timer answers it. The fixture keeps what was seen on the
 * way in its members, and the tests compare those with the file on disk.
 */
#include "services/ui/ExcelExportDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using tivora::ExcelExportDialog;
using tivora::ExcelExporter;
using tivora::Product;

namespace {

// Runs `action` once on the first visible modal widget of type T, from inside its own event loop.
template <typename T>
std::unique_ptr<QTimer> onModal(std::function<void(T*)> action) {
    // The caller owns the timer and must hold on to it: destroying it ends the polling, and the
    // action never runs.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, action] {
        // A modal widget of another type is ignored and the polling goes on, so a handler can be
        // set up before its widget exists.
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
            widget && widget->isVisible()) {
            // Stopped before the action, because the action may open a nested event loop in which
            // this timer would fire again.
            raw->stop();
            action(widget);
        }
    });
    timer->start();
    return timer;
}

void processEventsFor(int milliseconds, const std::function<bool()>& done = {}) {
    QElapsedTimer clock;
    clock.start();
    // The time limit also ends the wait when the condition is not met. An empty function is tested
    // first, since calling one would throw; the loop then runs for the full time.
    while (clock.elapsed() < milliseconds && !(done && done())) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// A copy of what the message box showed, taken while it is open, so that it can be checked after
// the box has closed.
struct Alert {
    QString text;
    QString informative;
    int buttons = 0;
    QWidget* parent = nullptr;
};

class ExcelExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Product p;
        p.mpn = QStringLiteral("MX1");
        // The comma forces quoting in the file and the é shows whether the text is written as
        // UTF-8.
        p.name = QStringLiteral("Café, Stand");
        p.stock = 3;
        p.available = 3;
        products = {p};
        tags = {{QStringLiteral("MX1"), {QStringLiteral("EOL")}}};
        window.show();
    }

    // Exports, choosing `path` in the dialog (or cancelling when it is empty), and returns the alert
    // that follows, if any.
    std::optional<Alert> exportTo(const QString& path, bool confirmReplace = false) {
        // Must be in place before exportProducts is called, as that call does not return until the
        // dialog is closed.
        auto dialogHandler = onModal<QFileDialog>([&](QFileDialog* dialog) {
            dialogSeen = dialog;
            dialogTitle = dialog->windowTitle();
            dialogParent = dialog->parentWidget();
            dialogSuffix = dialog->defaultSuffix();
            dialogFilters = dialog->nameFilters();
            proposed = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            // Declared outside the if so that the timer is still alive during accept() below,
            // which is when the question about replacing the file appears.
            std::unique_ptr<QTimer> confirm;
            if (confirmReplace) {
                confirm =
                    onModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            }
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs, with its suffix and overwrite handling.
            static_cast<QDialog*>(dialog)->accept();
        });
        ExcelExportDialog::exportProducts(&window, products, tags);
        // Measured before any alert is answered; -1 means that there is no file.
        writtenBeforeAlert = QFile::exists(path) ? QFile(path).size() : -1;
        alertBeforeReturn = QApplication::activeModalWidget() != nullptr;

        std::optional<Alert> alert;
        auto alertHandler = onModal<QMessageBox>([&](QMessageBox* box) {
            // Read before the click, which closes the box.
            alert =
                Alert{box->text(), box->informativeText(), int(box->buttons().size()), box->parentWidget()};
            box->button(QMessageBox::Ok)->click();
        });
        // After a cancel no alert is expected, so a short 300 ms is spent making sure. Otherwise
        // the wait lasts up to 5 seconds and ends as soon as the alert was seen.
        processEventsFor(path.isEmpty() ? 300 : 5000, [&] { return alert.has_value(); });
        return alert;
    }

    QWidget window;
    QList<Product> products;
    ExcelExporter::TagMap tags;
    QTemporaryDir dir;

    // Only whether it is null matters after the export; the dialog may be gone by then.
    QFileDialog* dialogSeen = nullptr;
    QString dialogTitle;
    QWidget* dialogParent = nullptr;
    QString dialogSuffix;
    QStringList dialogFilters;
    QString proposed;
    qint64 writtenBeforeAlert = -1;
    bool alertBeforeReturn = false;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ExcelExportDialogTest, WritesTheChosenFileThenReportsSuccess) {
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    const auto alert = exportTo(path);

    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(dialogTitle, QStringLiteral("Export Products to Excel"));
    EXPECT_EQ(dialogParent, &window);
    EXPECT_EQ(dialogSuffix, QStringLiteral("csv"));
    EXPECT_TRUE(dialogFilters.join(QLatin1Char(' ')).contains(QStringLiteral("*.csv")));
    // Only the start and the end of the name are checked, as the middle depends on the current
    // time.
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("products_export_")))
        << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".csv")));

    EXPECT_GT(writtenBeforeAlert, 0) << "the file is written before the export returns";
    EXPECT_FALSE(alertBeforeReturn) << "the alert comes after the export has returned";
    const QByteArray bytes = readAll(path);
    // No locale is passed here, so the dialog must use the same default as makeCSV. The next check
    // rules out a byte order mark.
    EXPECT_EQ(bytes, ExcelExporter::makeCSV(products, tags).toUtf8());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\"Café, Stand\""));

    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text, QStringLiteral("Export Successful"));
    EXPECT_EQ(alert->informative, QStringLiteral("Products exported to export.csv"));
    EXPECT_EQ(alert->buttons, 1);
    EXPECT_EQ(alert->parent, &window);
}

TEST_F(ExcelExportDialogTest, AddsTheSuffixAndReplacesAnExistingFile) {
    const QString existing = dir.filePath(QStringLiteral("list.csv"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Much longer than the export, so remains of the old content would show if the file were
        // overwritten without being cut.
        file.write(QByteArray(10000, 'x'));
    }
    // The name is given without a suffix. The default suffix turns it into list.csv, which exists,
    // and that is why the question about replacing comes up.
    const auto alert = exportTo(dir.filePath(QStringLiteral("list")), /*confirmReplace=*/true);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->informative, QStringLiteral("Products exported to list.csv"));
    EXPECT_EQ(readAll(existing), ExcelExporter::makeCSV(products, tags).toUtf8());
}

TEST_F(ExcelExportDialogTest, CancellingWritesNothingAndShowsNoAlert) {
    const auto alert = exportTo(QString());
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(alert);
    // Looks at the whole directory and not one name, so a file under the proposed name would be
    // noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExcelExportDialogTest, AFailedWriteReportsTheSystemError) {
    // Nobody, root included, may create files in /proc.
    const auto alert = exportTo(QStringLiteral("/proc/tivora-export.csv"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text, QStringLiteral("Export Failed"));
    // The reason after the prefix comes from the system and may vary, so the test only requires
    // that there is one.
    EXPECT_TRUE(alert->informative.startsWith(QStringLiteral("Failed to export products: ")));
    EXPECT_GT(alert->informative.size(), QStringLiteral("Failed to export products: ").size());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/tivora-export.csv")));
}

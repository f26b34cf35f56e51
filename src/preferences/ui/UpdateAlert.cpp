#include "preferences/ui/UpdateAlert.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace tivora {

namespace {

// The application's icon at the size of an alert's icon, in place of the style's generic one.
constexpr int iconSide = 64;
// The texts' lines are at most this wide; shorter texts keep one line each.
constexpr int widestLine = 420;

void showApplicationIcon(QMessageBox* box, QMessageBox::Icon fallback) {
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        box->setIcon(fallback);
        return;
    }
    box->setIconPixmap(icon.pixmap(QSize(iconSide, iconSide), box->devicePixelRatioF()));
}

// A message box wraps its texts at a width of its own choosing, far below the screen's: a short
// result ("You're up to date.") then takes three lines. Each label asks for its one-line width, up to
// the widest line.
void fitTexts(QMessageBox* box) {
    for (auto* label : box->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;
        }
        int width = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            width = std::max(width, label->fontMetrics().horizontalAdvance(line));
        }
        label->setMinimumWidth(std::min(width + 2, widestLine));
    }
}

} // namespace

void UpdateAlert::attach(AppUpdater& updater) {
    QObject::connect(&updater, &AppUpdater::resultReady, &updater, [](const AppUpdater::Result& result) {
        QMessageBox* box = create(result);
        box->show();
        box->raise();
        box->activateWindow();
    });
}

QMessageBox* UpdateAlert::create(const AppUpdater::Result& result, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(tr("Software Update", "Update alert window title"));
    switch (result.kind) {
    case AppUpdater::Result::Kind::updateAvailable: {
        showApplicationIcon(box, QMessageBox::Information);
        box->setText(tr("A new version of Tivora is available.", "Update alert title"));
        box->setInformativeText(tr("Tivora %1 is available. You have version %2.",
                                   "Update alert message; the arguments are the new and the running version")
                                    .arg(result.latestVersion, result.currentVersion));
        QPushButton* open =
            box->addButton(tr("Open Release Page", "Update alert button"), QMessageBox::AcceptRole);
        box->addButton(tr("Later", "Update alert button"), QMessageBox::RejectRole);
        box->setDefaultButton(open);
        const QUrl page = result.releasePage;
        QObject::connect(open, &QPushButton::clicked, box, [page] {
            // The feed reader admits only https pages; checked again where the browser is started.
            if (page.scheme() == QLatin1String("https")) {
                QDesktopServices::openUrl(page);
            }
        });
        break;
    }
    case AppUpdater::Result::Kind::upToDate:
        showApplicationIcon(box, QMessageBox::Information);
        box->setText(tr("You're up to date.", "Update alert title"));
        box->setInformativeText(tr("Tivora %1 is the newest version available.",
                                   "Update alert message; the argument is the running version")
                                    .arg(result.currentVersion));
        box->addButton(QMessageBox::Ok);
        break;
    case AppUpdater::Result::Kind::failed:
        showApplicationIcon(box, QMessageBox::Warning);
        box->setText(tr("Could not check for updates.", "Update alert title"));
        box->setInformativeText(result.error);
        box->addButton(QMessageBox::Ok);
        break;
    }
    // The texts carry versions and a network error message: never markup.
    for (auto* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    fitTexts(box);
    return box;
}

} // namespace tivora

/*
 * Builds the alert for each outcome of an update check and inspects the QMessageBox it gets back.
 * One test reads labels, buttons and attributes without showing the box; the other shows it and
 * measures the icon and the label widths after layout. Both fill a result once and change only its
 * kind in the loop, so each alert has to pick its own fields from data that also fits the other
 * outcomes. A QApplication must already exist, because Qt cannot create widgets without one.
 */
#include "preferences/ui/UpdateAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using tivora::AppUpdater;
using tivora::UpdateAlert;
using Kind = tivora::AppUpdater::Result::Kind;

namespace {

// Lists label texts first, then button captions. Labels without text, such as one that holds only
// a picture, are skipped. Callers look for membership, so the order in which Qt finds the labels
// does not matter.
QStringList texts(QMessageBox* box) {
    QStringList all;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            all << label->text();
        }
    }
    for (const QAbstractButton* button : box->buttons()) {
        all << button->text();
    }
    return all;
}

TEST(UpdateAlertTest, SaysWhatTheCheckFound) {
    struct Case {
        Kind kind;
        QStringList expected;
        int buttons;
    };
    AppUpdater::Result result;
    result.currentVersion = QStringLiteral("1.0.0");
    result.latestVersion = QStringLiteral("1.1.0");
    result.releasePage = QUrl(QStringLiteral("https://tivora.kelmo.com/releases/1.1.0"));
    // A label's text() returns the markup unchanged whether or not it is rendered, so finding this
    // string is not enough; the textFormat() check below proves that the b tags stay literal.
    result.error = QStringLiteral("The update server answered with status <b>503</b>.");
    for (const Case& c : {
             Case{Kind::updateAvailable,
                  {QStringLiteral("A new version of Tivora is available."),
                   QStringLiteral("Tivora 1.1.0 is available. You have version 1.0.0."),
                   QStringLiteral("Open Release Page"), QStringLiteral("Later")},
                  2},
             Case{Kind::upToDate, {QStringLiteral("You're up to date.")}, 1},
             Case{Kind::failed,
                  {QStringLiteral("Could not check for updates."),
                   QStringLiteral("The update server answered with status <b>503</b>.")},
                  1},
         }) {
        result.kind = c.kind;
        QPointer<QMessageBox> box = UpdateAlert::create(result);
        const QStringList shown = texts(box);
        for (const QString& text : c.expected) {
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
        }
        // Looking up expected captions would not notice an extra button, so the number is compared
        // too.
        EXPECT_EQ(box->buttons().size(), c.buttons);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
        // The box is never closed here, so its delete-on-close attribute does not free it.
        delete box;
    }
}

// The alerts show the application's icon, and each text on one line when it is shorter than the
// widest line (a stock message box wraps "You're up to date." at 182 pixels).
TEST(UpdateAlertTest, ShowsTheApplicationIconAndFitsItsTexts) {
    QPixmap artwork(128, 128);
    artwork.fill(Qt::blue);
    // The window icon belongs to the whole application, so it is saved here and put back after the
    // loop for the tests that follow.
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(artwork));
    AppUpdater::Result result;
    result.currentVersion = QStringLiteral("1.0.0");
    result.latestVersion = QStringLiteral("1.1.0");
    result.releasePage = QUrl(QStringLiteral("https://tivora.kelmo.com/releases/1.1.0"));
    result.error = QStringLiteral("The update server answered with status 503.");
    for (const Kind kind : {Kind::updateAvailable, Kind::upToDate, Kind::failed}) {
        result.kind = kind;
        std::unique_ptr<QMessageBox> box(UpdateAlert::create(result));
        // The unique_ptr owns the box; if closing also deleted it, it would be freed twice.
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        box->show();
        QCoreApplication::processEvents();
        // The size is taken in device-independent pixels, so a 128 by 128 pixmap at a ratio of 2
        // also counts as 64 by 64.
        EXPECT_EQ(box->iconPixmap().deviceIndependentSize().toSize(), QSize(64, 64));
        EXPECT_EQ(box->iconPixmap().toImage().pixelColor(32, 32), QColor(Qt::blue));
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->pixmap().isNull()) {
                // The advance is the width of the whole text on one line, so a narrower label
                // would have to wrap or cut it.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->text().toStdString();
            }
        }
    }
    QApplication::setWindowIcon(previous);
}

} // namespace

/*
 * Feeds two serial numbers to the view through a fake loader, then tells from the clipboard which
 * clicks copy. Before a click that must not copy, the clipboard holds a marker text, so finding
 * the marker afterwards shows that nothing was written. The last step checks that the back button
 * calls its callback once.
 */
#include "details/ui/SerialNumbersView.h"

#include "details/ui/SerialNumberRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tivora;

TEST(SerialNumbersViewTest, AClickCopiesASerialNumberAndItsRowTakesNoClickWhileConfirming) {
    // Listed newest first, the reverse of the order expected on screen, so row 0 must be the
    // second entry, FVFH31ABQ6L4.
    const std::vector<SerialNumber> units{{QStringLiteral("C02XK1ZJJG5H"), QDate(2024, 11, 4)},
                                          {QStringLiteral("FVFH31ABQ6L4"), QDate(2024, 3, 18)}};
    int backs = 0;
    SerialNumbersView view(
        Product{}, QStringLiteral("Lund"), QStringLiteral("se"), [] {}, [&] { ++backs; },
        [&](const QString&, const QString&, std::function<void(SerialNumbersState::Result)> done) {
            done(units);
        });
    view.resize(500, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.state().isLoading(); }, 2000));

    auto* rows = view.findChild<SerialNumberRows*>();
    ASSERT_TRUE(rows && rows->isVisible());
    // Oldest first: the March unit is the first row.
    const QPoint firstSerial = rows->serialCell(0).center();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(rows, Qt::LeftButton, {}, firstSerial);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FVFH31ABQ6L4"));
    EXPECT_EQ(view.state().copiedSerialNumber(), QStringLiteral("FVFH31ABQ6L4"));

    // The first click left the serial number on the clipboard; without another text here a second
    // copy of it would go unnoticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    QTest::mouseClick(rows, Qt::LeftButton, {}, firstSerial); // shows "Copied": no second copy
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("elsewhere"));
    // A click on the date copies nothing.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(rows->width() - 10, rows->rowRect(1).center().y()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("elsewhere"));

    QTest::mouseClick(view.findChild<QToolButton*>(QStringLiteral("backToStockButton")), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

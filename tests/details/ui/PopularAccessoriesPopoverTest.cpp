/*
 * Clicks a popover row and checks what that one click does to the clipboard, to the copied code in
 * the state and to the row's label. The items come from a ready future and the scheduler drops its
 * callbacks, so neither a network nor a clock takes part.
 */
#include "details/ui/PopularAccessoriesPopover.h"

#include "details/ui/PopularAccessoryRow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

TEST(PopularAccessoriesPopoverTest, ClickingARowCopiesItsCode) {
    const QList<PopularAccessoryItem> items = {{QStringLiteral("MX6X3ZM/A"), QStringLiteral("USB-C cable"),
                                                QStringLiteral("Accessories"), QStringLiteral("Cables"), 9},
                                               {QStringLiteral("MHJA3ZM/A"), QStringLiteral("Power adapter"),
                                                QStringLiteral("Accessories"), QStringLiteral("Power"), 4}};
    PopularAccessoriesPopover popover(
        {}, QStringLiteral("Accessories"), QStringLiteral("Cables"), {},
        [items](const QString&, const QString&) {
            return QtFuture::makeReadyFuture(PopularAccessoriesState::Result(items));
        },
        [](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    popover.show();
    QApplication::processEvents();
    const auto rows = popover.findChildren<PopularAccessoryRow*>();
    ASSERT_EQ(rows.size(), 2);
    // Picks the row by its code, so the test does not depend on the order in which findChildren
    // returns the rows.
    PopularAccessoryRow* second = rows[1]->productCode() == QStringLiteral("MHJA3ZM/A") ? rows[1] : rows[0];
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("MHJA3ZM/A"));
    EXPECT_EQ(popover.state().copiedCode(), QStringLiteral("MHJA3ZM/A"));
    QApplication::processEvents();
    QStringList codeTexts;
    for (PopularAccessoryRow* row : popover.findChildren<PopularAccessoryRow*>()) {
        if (row->isVisible()) {
            codeTexts << row->findChild<QLabel*>(QStringLiteral("codeText"))->text();
        }
    }
    // Sorted for the same reason: "Copied" comes before "MX6X3ZM/A" whichever row is found first.
    codeTexts.sort();
    EXPECT_EQ(codeTexts, (QStringList{"Copied", "MX6X3ZM/A"}));
}

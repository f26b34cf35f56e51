/*
 * Tests the two painted parts of the stock table, its rows and its header, without the view around
 * them. Pointer moves and tool tip events go to the rows widget, and the results are read from its
 * hover fade, from the text it reports as cut and from the tool tip shown. The header is drawn
 * into an image and judged by its pixels. Widgets are at least 420 pixels wide, because the column
 * widths decide which texts are cut.
 */
#include "details/ui/StockHeaderRow.h"
#include "details/ui/StockRowsWidget.h"
#include "details/ui/StockTableColumns.h"
#include "ui/Colors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace tivora {
namespace {

StockAvailability line(const char* warehouse, std::int64_t stock, std::int64_t order) {
    StockAvailability row;
    row.warehouse = QString::fromUtf8(warehouse);
    row.stock = stock;
    row.order = order;
    return row;
}

TEST(StockTableTest, TheRowUnderThePointerFadesItsTintInAndOut) {
    StockRowsWidget rows;
    rows.setRows({line("Lund", 5, 1), line("Umeå", 2, 0)});
    rows.resize(rows.sizeHint().expandedTo(QSize(420, 0)));
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    // A reference into the widget, so later calls see the fade move on. Amounts are looked up by
    // warehouse name and run from 0.0 to 1.0.
    const HoverFade& fade = rows.hoverFade();

    QTest::mouseMove(&rows, rows.rowRect(0).center());
    // Must be read straight after the move, before events run for long enough to finish the fade.
    EXPECT_LT(fade.amount(QStringLiteral("Lund")), 1.0) << "the tint fades in rather than appearing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.amount(QStringLiteral("Lund")) == 1.0; }, 2000));

    QTest::mouseMove(&rows, rows.rowRect(1).center());
    EXPECT_GT(fade.amount(QStringLiteral("Lund")), 0.0) << "the row left behind fades out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade.amount(QStringLiteral("Lund")) == 0.0; }, 2000));
    // Holds without a wait of its own: Umeå's fade in began with the same move as Lund's fade out.
    EXPECT_EQ(fade.amount(QStringLiteral("Umeå")), 1.0);
}

// A name or figure cut short in its column shows whole in the cell's tool tip; a cell shown whole has none.
TEST(StockTableTest, CutNamesAndFiguresShowWholeInATooltip) {
    // Long enough to be cut, and with characters that rich text would treat as markup.
    const QString longName = QStringLiteral("Linköping Trädgårdsgatan <Centrallager> & Butik");
    StockRowsWidget rows;
    // The 15 digits are too wide for a figure column. With an order of 0, cell 4 is expected to
    // show the same number as cell 1.
    rows.setRows(
        {line("Lund", 5, 1), line(longName.toUtf8().constData(), 2, 0), line("Umeå", 123456789012345, 0)});
    rows.resize(rows.sizeHint().expandedTo(QSize(420, 0)));
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    // Gives a point 5 pixels inside the left edge of a cell and half way down its row.
    const auto at = [&](std::size_t row, int cell) {
        const QRect rect = StockTableColumns::cells(rows.rowRect(row))[cell];
        return QPoint(rect.left() + 5, rect.center().y());
    };

    EXPECT_EQ(rows.cutTextAt(at(0, 0)), std::nullopt);
    EXPECT_EQ(rows.cutTextAt(at(1, 0)), longName);
    EXPECT_EQ(rows.cutTextAt(at(1, 1)), std::nullopt) << "the figure beside it is whole";
    EXPECT_EQ(rows.cutTextAt(at(2, 1)), QStringLiteral("123456789012345"));
    EXPECT_EQ(rows.cutTextAt(at(2, 4)), QStringLiteral("123456789012345"));
    // Between the rows: no cell.
    EXPECT_EQ(rows.cutTextAt(QPoint(5, rows.rowRect(1).top() - 1)), std::nullopt);

    // Shown as plain text through the tool tip the pointer asks for.
    QHelpEvent help(QEvent::ToolTip, at(1, 0), rows.mapToGlobal(at(1, 0)));
    QApplication::sendEvent(&rows, &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    QTextDocument shown;
    // Parses the tool tip as HTML and takes the plain text back. An unescaped "<Centrallager>"
    // would be read as a tag and be missing from the result.
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText(), longName);
    // A tool tip event over a cell shown whole must also take down the tip that is still open.
    QHelpEvent none(QEvent::ToolTip, at(0, 0), rows.mapToGlobal(at(0, 0)));
    QApplication::sendEvent(&rows, &none);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// The colour of the header's pixels in the band of its titles, under its symbols.
TEST(StockTableTest, ColumnTitlesAreTextColouredOnlyTheSymbolsTakeTheColumnColours) {
    StockHeaderRow header;
    header.resize(header.sizeHint().expandedTo(QSize(420, 0)));
    const QImage image = header.grab().toImage();
    const int titlesTop = 4 + 16 + 2; // inset, symbol, gap
    auto saturatedPixels = [&image](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Counts clearly coloured pixels. Grey text has no saturation, and the limit on
                // value leaves out near-black pixels, whose saturation says little.
                count += pixel.hsvSaturation() > 90 && pixel.value() > 60 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(saturatedPixels(0, titlesTop), 20) << "blue, orange, purple and green symbols";
    // Symbols are counted in rows 0 to 21 and titles from row 23; row 22 is left out as a margin
    // between the two.
    EXPECT_EQ(saturatedPixels(titlesTop + 1, image.height()), 0);
}

} // namespace
} // namespace tivora

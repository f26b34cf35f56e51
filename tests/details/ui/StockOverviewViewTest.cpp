#include "details/ui/StockOverviewView.h"

#include "details/ui/StockHeaderRow.h"
#include "details/ui/StockRowsWidget.h"
#include "support/AsyncWait.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

StockAvailability row(const char* warehouse, std::int64_t stock, std::int64_t order) {
    StockAvailability line;
    line.warehouse = QString::fromUtf8(warehouse);
    line.stock = stock;
    line.order = order;
    line.category = QStringLiteral("Mac");
    return line;
}

} // namespace

TEST(StockOverviewViewTest, BackDismissesWhileLoadingAndTheHeaderSortsTheRows) {
    std::function<void(StockOverviewState::StockResult)> answer;
    StockOverviewState::Services services;
    services.stockAvailability = [&](const QString&, auto completion) {
        answer = std::move(completion);
    };
    int dismissals = 0;
    Product product;
    product.name = QStringLiteral("MacBook Pro 14");
    product.mpn = QStringLiteral("MRX33");
    StockOverviewView view(product, QStringLiteral("se"), [&] { ++dismissals; }, services, {});
    view.resize(500, 850);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.state().isLoading());

    auto* back = view.findChild<QToolButton*>(QStringLiteral("backButton"));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(dismissals, 1); // whatever the loading state

    answer(std::vector<StockAvailability>{row("Lund", 5, 1), row("Malmö", 2, 0), row("Kista", 9, 12)});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* rows = view.findChild<StockRowsWidget*>();
    ASSERT_TRUE(rows && rows->isVisible());
    ASSERT_EQ(rows->rows().size(), 3u);
    EXPECT_EQ(rows->rows().front().warehouse, QStringLiteral("Kista"));

    auto* header = view.findChild<StockHeaderRow*>();
    QPoint stockColumn;
    for (int x = 0; x < header->width(); ++x) {
        if (header->fieldAt(QPoint(x, header->height() / 2)) == StockOverviewState::SortField::stock) {
            stockColumn = QPoint(x + 5, header->height() / 2);
            break;
        }
    }
    QTest::mouseClick(header, Qt::LeftButton, {}, stockColumn);
    QTest::mouseClick(header, Qt::LeftButton, {}, stockColumn);
    EXPECT_EQ(view.state().sortOrder(), StockOverviewState::SortOrder::descending);
    EXPECT_EQ(rows->rows().front().warehouse, QStringLiteral("Kista"));
    EXPECT_EQ(rows->rows().back().warehouse, QStringLiteral("Malmö"));
}

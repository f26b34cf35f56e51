#include "ui/ClearLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tivora;

// A rebuilt section empties its layout from a click on one of its own widgets: every widget, those of
// nested layouts too, is hidden at once and deleted a turn later, and the layout is empty.
TEST(ClearLayoutTest, EmptiesNestedLayoutsAndDeletesTheirWidgetsLater) {
    QWidget section;
    auto* column = new QVBoxLayout(&section);
    QPointer<QLabel> top = new QLabel(QStringLiteral("Distributor Stock"), &section);
    column->addWidget(top);
    auto* row = new QHBoxLayout;
    QPointer<QLabel> nested = new QLabel(QStringLiteral("Ingram"), &section);
    row->addWidget(nested);
    column->addLayout(row);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));

    clearLayoutLater(column);
    EXPECT_EQ(column->count(), 0);
    ASSERT_TRUE(top && nested);
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(nested->isVisible());
    QTest::qWait(1);
    EXPECT_FALSE(top);
    EXPECT_FALSE(nested);
}

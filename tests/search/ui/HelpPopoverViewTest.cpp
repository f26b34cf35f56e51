#include "search/ui/HelpPopoverView.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

TEST(HelpPopoverViewTest, IsAlways380WideAndTallEnoughForEveryWrappedLine) {
    HelpPopoverView view;
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.width(), 380);
    const auto labels = view.findChildren<QLabel*>();
    int wrapped = 0;
    for (QLabel* label : labels) {
        if (!label->wordWrap()) {
            continue;
        }
        SCOPED_TRACE(label->text().toStdString());
        // Never cut: each text gets the height it needs at its width.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        if (label->heightForWidth(label->width()) > label->fontMetrics().height() * 3 / 2) {
            ++wrapped;
        }
    }
    EXPECT_EQ(labels.count(), 11 * 2 + 1); // eleven items (icon and text) and the heading
    EXPECT_GT(wrapped, 0);
}

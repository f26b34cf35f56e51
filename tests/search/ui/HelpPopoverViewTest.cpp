#include "search/ui/HelpPopoverView.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <functional>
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
    EXPECT_EQ(labels.count(), 11 + 1); // eleven item texts and the heading; the symbols are painted
    EXPECT_GT(wrapped, 0);
}

TEST(HelpPopoverViewTest, ScreenReadersMeetTheTextsAndNoneOfTheSymbols) {
    HelpPopoverView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QStringList texts;
    int images = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::Graphic) {
            ++images;
        }
        if (node->role() == QAccessible::StaticText) {
            texts << node->text(QAccessible::Name);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i));
        }
    };
    walk(QAccessible::queryAccessibleInterface(&view));
    EXPECT_EQ(images, 0);
    EXPECT_EQ(texts.size(), 12);
    EXPECT_FALSE(texts.contains(QString()));
}

/*
 * Opens the About window twice and checks that the two are independent: each has its fixed size,
 * its texts and its own Close button. The panel callback passed to showInWindow() is counted, and
 * the windows are then closed one by one, by key and by button.
 */
#include "preferences/ui/AboutView.h"

#include "support/AccentFill.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using tivora::AboutView;

namespace {

TEST(AboutViewTest, EachCallOpensAFixedWindowAndHidesThePanel) {
    int panelHidden = 0;
    // Nobody here owns the windows. A QPointer turns null when its window is deleted, which is how
    // the end of the test sees that closing also deletes.
    QPointer<AboutView> first = AboutView::showInWindow([&panelHidden] { ++panelHidden; });
    QPointer<AboutView> second = AboutView::showInWindow([&panelHidden] { ++panelHidden; });
    // Read right after the calls, so the callback must run inside showInWindow() and not later
    // from the event loop.
    EXPECT_EQ(panelHidden, 2);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    for (AboutView* window : {first.data(), second.data()}) {
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("About Tivora"));
        EXPECT_EQ(window->size(), QSize(400, 500));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()); // cannot be resized
        EXPECT_TRUE(tivora::test::isFilledWithAccent(window->closeButton())) << "Close is drawn plain";
    }
    QStringList texts;
    for (const QLabel* label : first->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
            // Plain text keeps a label from reading its content as markup.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Tivora")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Version %1 (%2)")
                           .arg(QStringLiteral(TIVORA_VERSION), QStringLiteral(TIVORA_BUILD_NUMBER))));
    EXPECT_TRUE(texts.contains(AboutView::copyrightLine(QDate::currentDate().year())));
    EXPECT_EQ(AboutView::copyrightLine(2031), QStringLiteral("© 2031 Kelmo AB"));

    // Escape presses Close, which closes and deletes that window only.
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    QTest::keyClick(first, Qt::Key_Escape);
    // The window may still exist when the key press returns, so the event loop gets up to two
    // seconds to delete it.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.isNull(); }, 2000));
    ASSERT_TRUE(second);
    second->closeButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&second] { return second.isNull(); }, 2000));
}

} // namespace

/*
 * Checks the help text standing alone, opened from a footer, and as a screen reader meets it. The
 * layout cases compare the height a word-wrapped label received with the height it needs at its
 * actual width, which holds whatever font the platform picks. The footer case starts with a mouse
 * click on the help button, so the popover's placement and scrolling are tested together with the
 * text. Geometry is read after the window is exposed, since layouts and screen positions are not
 * settled before that.
 */
#include "search/ui/HelpPopoverView.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "search/ui/FooterView.h"
#include "search/ui/HelpButton.h"
#include "ui/AnchoredPopover.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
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
        // A label counts as wrapped once it needs more than one and a half line heights. With a
        // font height of 16 the limit is 24: one line needs about 16 and is passed over, two need
        // about 32 and count. The check after the loop then proves that wrapping took place at
        // all.
        if (label->heightForWidth(label->width()) > label->fontMetrics().height() * 3 / 2) {
            ++wrapped;
        }
    }
    EXPECT_EQ(labels.count(), 11 + 1); // eleven item texts and the heading; the symbols are painted
    EXPECT_GT(wrapped, 0);
}

// The footer's help button opens the popover above itself (its arrow sits on the button's top edge);
// on a screen too short for the popover its lines still wrap uncut and the popover scrolls them.
TEST(HelpPopoverViewTest, OpensAboveTheHelpButtonInsideTheScreenWithEveryLineWhole) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    NotificationCenter center;
    FooterView::Options options;
    options.statusSource.lastChecked = [] {
        return std::optional<QDateTime>();
    };
    options.statusSource.sourceOK = [] {
        return true;
    };
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* footer = new FooterView(defaults, center, options, &panel);
    layout->addWidget(footer);
    // The panel ends 20 pixels above the bottom of the available area, since 40 is added at the
    // top and 60 taken from the height. The stretch pushes the footer to the lower edge, which
    // leaves most of the screen above the button for the popover.
    panel.setGeometry(available.right() - 600, available.top() + 40, 600, available.height() - 60);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    auto* button = footer->findChild<HelpButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    AnchoredPopover* popover = footer->helpPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const QRect buttonRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_LT(popover->geometry().bottom(), buttonRect.top());
    EXPECT_TRUE(available.contains(popover->geometry()));
    const auto* view = popover->findChild<HelpPopoverView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->height(), view->heightForWidth(HelpPopoverView::fixedWidth));
    // Scrolling must start exactly where the text stops fitting. With 700 pixels available, a text
    // of 698 gives 700 and must not scroll, while 699 gives 701 and must.
    EXPECT_EQ(popover->scrolls(), view->heightForWidth(HelpPopoverView::fixedWidth) + 2 > available.height());
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    popover->close();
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

/*
 * Sends keys and clicks to a search bar and compares the exact list of callbacks it makes. The
 * fixture holds the parameters the bar reads and writes, and each callback appends one entry to a
 * shared event list, so a missing, doubled or misplaced call changes the list. Keys go to the
 * window rather than straight to a field, so a test has to focus the field before typing.
 */
#include "search/ui/SearchBarView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The bar in an active window next to a focusable button, with the parameters and events recorded.
class SearchBarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = new SearchBarView(NotificationCenter::defaultCenter(),
                                {[this] { return params; },
                                 [this](const ProductSearchParameters& p) {
                                     params = p;
                                     events << "set:" + p.searchText + "|" + p.excludeText;
                                 }},
                                {[this] { events << "search"; }, [this] { events << "clear"; },
                                 [this] {
                                     // The text is read from params at the time of the call, so
                                     // "filter:ab" also shows that the setter had run before the
                                     // filter.
                                     events << "filter:" + params.excludeText;
                                 }});
        other = new QPushButton("Other");
        auto* layout = new QVBoxLayout(&window);
        // Adding the bar to the layout makes it a child of the window, which deletes it. The
        // window is declared after params and events and so is destroyed before them, which keeps
        // what the callbacks use alive as long as the bar.
        layout->addWidget(bar);
        layout->addWidget(other);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // A widget gets keyboard focus only in an active window, so the focus-based tests depend
        // on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A key as the platform delivers it: to the active window, which hands it to the focused widget.
    void press(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
    // Characters are sent as Latin-1, so the text must stay within that set.
    void type(const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(window.windowHandle(), c.toLatin1());
        }
    }

    ProductSearchParameters params{"se", "Lund", "", "", "ipad", ""};
    QStringList events;
    QWidget window;
    SearchBarView* bar = nullptr;
    QPushButton* other = nullptr;
};

TEST_F(SearchBarViewTest, TypingSearchTextStartsNoSearchReturnDoes) {
    bar->searchField()->setFocus();
    type("X");
    EXPECT_EQ(params.searchText, "ipadX");
    EXPECT_EQ(events, QStringList{"set:ipadX|"});
    press(Qt::Key_Return);
    // Return adds a single "search" and no second "set:", as the text did not change.
    EXPECT_EQ(events, (QStringList{"set:ipadX|", "search"}));
}

TEST_F(SearchBarViewTest, EveryExcludeEditFiltersOnceAndReturnThereOnlyFilters) {
    bar->excludeField()->setFocus();
    type("ab");
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    // Four keystrokes give eight entries: each edit stores the text first and filters second,
    // including the last one, which leaves the field empty.
    EXPECT_EQ(events, (QStringList{"set:ipad|a", "filter:a", "set:ipad|ab", "filter:ab", "set:ipad|a",
                                   "filter:a", "set:ipad|", "filter:"}));
    events.clear();
    press(Qt::Key_Return);
    press(Qt::Key_Enter);
    // Return and the keypad's Enter each filter once with the current text; neither stores it
    // again or starts a search.
    EXPECT_EQ(events, (QStringList{"filter:", "filter:"}));
}

TEST_F(SearchBarViewTest, ReturnInAFieldGoesNoFurther) {
    int seenByWindow = 0;
    // Counts key presses that reach the window widget itself. Qt passes a key that a child ignores
    // on to its parent, so a count of zero means the bar consumed both Returns. Returning false
    // lets the events continue unchanged.
    struct Spy : QObject {
        int* seen;
        explicit Spy(int* s)
            : seen(s) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *seen += event->type() == QEvent::KeyPress;
            return false;
        }
    } spy(&seenByWindow);
    window.installEventFilter(&spy);
    bar->searchField()->setFocus();
    press(Qt::Key_Return);
    bar->excludeField()->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(events, (QStringList{"search", "filter:"}));
    EXPECT_EQ(seenByWindow, 0);
}

TEST_F(SearchBarViewTest, ButtonsAndRefresh) {
    QTest::mouseClick(bar->searchButton(), Qt::LeftButton);
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"search", "clear"}));
    EXPECT_EQ(bar->clearButton()->toolTip(), "Clear search parameters");

    // A change from elsewhere shows; it is no edit, so it filters nothing.
    events.clear();
    params.searchText = "watch";
    params.excludeText = "band & strap";
    // The bar reads the new values through its getter; filling the fields must not call the setter
    // or the filter, or the event list would not stay empty.
    bar->refresh();
    EXPECT_EQ(bar->searchField()->text(), "watch");
    EXPECT_EQ(bar->excludeField()->text(), "band & strap");
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SearchBarViewTest, FieldsGiveUpTheKeyboardWhenAsked) {
    bar->excludeField()->setFocus();
    ASSERT_TRUE(bar->excludeField()->hasFocus());
    NotificationCenter::defaultCenter().post(NotificationNames::resignTextFieldFocus);
    // Nothing processes events after the post, so the field has to drop the focus while the
    // notification is being delivered.
    EXPECT_FALSE(bar->excludeField()->hasFocus());
    EXPECT_FALSE(bar->searchField()->hasFocus());
}

// The text starts about 8 points in from the field's frame, as the chips beside the fields pad their
// titles, at every content scale (a style's bare frame leaves 2 to 4 pixels).
TEST_F(SearchBarViewTest, FieldsPadTheirTextLikeTheChips) {
    for (const qreal scale : {1.0, 0.7}) {
        bar->setContentScale(scale);
        for (QLineEdit* field : {bar->searchField(), bar->excludeField()}) {
            // With the cursor before the first character, its position marks where the text
            // begins, which also works for the empty exclude field.
            field->setCursorPosition(0);
            // The cursor rectangle is centred on the text cursor.
            const int textStart = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            // The expected start is 8 at scale 1.0 and 6 at 0.7, since 5.6 rounds up. The
            // tolerance of 1.5 accepts 7 to 9 and 5 to 7, so a bare frame of 4 pixels fails at
            // both scales.
            EXPECT_NEAR(textStart, qRound(8 * scale), 1.5)
                << field->objectName().toStdString() << " " << scale;
        }
    }
}

} // namespace
} // namespace tivora

/*
 * Checks line breaking at two levels. The table cases pass plain sizes to the static arrange
 * function, which needs no widgets, and compare every frame and the total height. The widget tests
 * put the same rules through a live layout, where margins, hidden items and the parent's height
 * for a given width come in.
 */
#include "ui/FlowLayout.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace tivora {
namespace {

struct ArrangeCase {
    const char* name;
    std::vector<QSize> sizes;
    // No value means no limit, so everything stays on one line. That differs from 0, where each
    // item gets a line of its own.
    std::optional<int> width;
    int hSpacing;
    int vSpacing;
    std::vector<QRect> frames;
    int height;
};

// GoogleTest finds this function through the argument's namespace and prints the case name on
// failure instead of the struct's raw bytes.
void PrintTo(const ArrangeCase& c, std::ostream* os) {
    *os << c.name;
}

class FlowLayoutArrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(FlowLayoutArrange, BreaksLinesAndMeasures) {
    const ArrangeCase& c = GetParam();
    const FlowLayout::Arrangement result = FlowLayout::arrange(c.sizes, c.width, c.hSpacing, c.vSpacing);
    EXPECT_EQ(result.frames, c.frames);
    EXPECT_EQ(result.height, c.height);
}

// In the tall item case 30 + 4 + 30 = 64 fits in 70, but a third item would need 98. It wraps to y
// = 40 + 4 = 44, and the height is 44 + 10 = 54. The names become test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, FlowLayoutArrange,
    ::testing::Values(
        ArrangeCase{"Empty", {}, 100, 3, 3, {}, 0},
        ArrangeCase{"NoWidthKeepsOneLine",
                    {{50, 25}, {60, 30}, {70, 20}},
                    std::nullopt,
                    4,
                    4,
                    {{0, 0, 50, 25}, {54, 0, 60, 30}, {118, 0, 70, 20}},
                    30},
        ArrangeCase{"ZeroWidthPutsEachAlone",
                    {{10, 25}, {10, 25}, {10, 25}},
                    0,
                    3,
                    3,
                    {{0, 0, 10, 25}, {0, 28, 10, 25}, {0, 56, 10, 25}},
                    81},
        // 40 + 3 + 40 = 83 fits exactly; one more pixel of spacing would not.
        ArrangeCase{"ExactFitStays", {{40, 25}, {40, 25}}, 83, 3, 3, {{0, 0, 40, 25}, {43, 0, 40, 25}}, 25},
        ArrangeCase{"SpacingCountsWhenFitting",
                    {{40, 25}, {40, 25}},
                    82,
                    3,
                    3,
                    {{0, 0, 40, 25}, {0, 28, 40, 25}},
                    53},
        ArrangeCase{"WideItemStaysAloneAndNextWraps",
                    {{200, 25}, {10, 25}},
                    100,
                    3,
                    3,
                    {{0, 0, 200, 25}, {0, 28, 10, 25}},
                    53},
        ArrangeCase{"FirstItemOfASecondLineTooWideStays",
                    {{10, 25}, {200, 25}, {10, 25}},
                    100,
                    3,
                    3,
                    {{0, 0, 10, 25}, {0, 28, 200, 25}, {0, 56, 10, 25}},
                    81},
        ArrangeCase{"TallItemSetsLineHeightShortOneTopAligned",
                    {{30, 10}, {30, 40}, {30, 10}},
                    70,
                    4,
                    4,
                    {{0, 0, 30, 10}, {34, 0, 30, 40}, {0, 44, 30, 10}},
                    54},
        ArrangeCase{"ZeroHeightLastLineAddsOnlySpacing",
                    {{30, 25}, {30, 0}},
                    40,
                    3,
                    3,
                    {{0, 0, 30, 25}, {0, 28, 30, 0}},
                    28}),
    [](const ::testing::TestParamInfo<ArrangeCase>& info) { return std::string(info.param.name); });

// A fixed-size widget whose size hint is its size.
QWidget* box(QWidget* parent, int width, int height) {
    auto* widget = new QWidget(parent);
    widget->setFixedSize(width, height);
    return widget;
}

TEST(FlowLayoutWidget, PlacesWithinTheMeasuredHeightAndSkipsHiddenItems) {
    QWidget host;
    auto* layout = new FlowLayout(3, 3, &host);
    layout->setContentsMargins(4, 0, 4, 0);
    QWidget* a = box(&host, 40, 25);
    // Wide and tall enough to change both the line breaks and the height if it were counted.
    QWidget* hidden = box(&host, 500, 90);
    QWidget* b = box(&host, 40, 25);
    QWidget* c = box(&host, 40, 25);
    layout->addWidget(a);
    layout->addWidget(hidden);
    layout->addWidget(b);
    layout->addWidget(c);
    // The host is never shown, so none of these widgets is visible. Only the explicit hide tells
    // this one from the others.
    hidden->hide();

    // 91 wide less the margins leaves 83: two items on the first line, the third on the second.
    const int width = 91;
    const int height = layout->heightForWidth(width);
    EXPECT_EQ(height, 53);
    layout->setGeometry(QRect(0, 0, width, height));
    EXPECT_EQ(a->geometry(), QRect(4, 0, 40, 25));
    EXPECT_EQ(b->geometry(), QRect(47, 0, 40, 25));
    EXPECT_EQ(c->geometry(), QRect(4, 28, 40, 25));
    // QRect::bottom() is top + height - 1, here 28 + 25 - 1 = 52, the last row inside a height of
    // 53.
    EXPECT_LE(c->geometry().bottom(), height - 1);

    // One line when there is room; the minimum keeps the widest item.
    EXPECT_EQ(layout->sizeHint(), QSize(4 + 40 + 3 + 40 + 3 + 40 + 4, 25));
    // The widest item not hidden plus both margins: 4 + 40 + 4.
    EXPECT_EQ(layout->minimumSize().width(), 48);
}

TEST(FlowLayoutWidget, ParentTakesTheWrappedHeight) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new FlowLayout(4, 4, &host);
    for (int i = 0; i < 5; ++i) {
        layout->addWidget(box(&host, 30, 25));
    }
    // Two items take 30 + 4 + 30 = 64 of the 80; a third would need 98.
    host.resize(80, 10);
    host.show();
    // Runs the layout at once instead of waiting for a posted layout request.
    host.layout()->activate();
    // Two per line at 80: three lines.
    EXPECT_EQ(host.heightForWidth(80), 25 * 3 + 4 * 2);
}

} // namespace
} // namespace tivora

/*
 * Checks the selection rules and the painting of a segmented control. The first test moves the
 * selection by index and by a click, and watches the activated signal to tell the two apart. The
 * second renders the control off screen under a light and a dark palette and compares single
 * pixels with the palette's colours.
 */
#include "ui/SegmentedControl.h"

#include "ui/Colors.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivora;

TEST(SegmentedControlTest, AClickPicksOneSegmentAndSettingReportsNothing) {
    SegmentedControl control({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    QSignalSpy activated(&control, &SegmentedControl::activated);
    EXPECT_EQ(control.currentIndex(), -1);

    // No signal may come from a change made in code, so the count of 1 further down can stem only
    // from the click.
    control.setCurrentIndex(2);
    EXPECT_EQ(control.currentIndex(), 2);
    EXPECT_EQ(activated.count(), 0);

    control.segment(0)->click();
    EXPECT_EQ(control.currentIndex(), 0);
    EXPECT_FALSE(control.segment(2)->isChecked());
    // This has to be an ASSERT, because at(0) on an empty spy would read out of range.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 0);

    // Index -1 clears the selection and is also what a new control reports.
    control.setCurrentIndex(-1);
    EXPECT_EQ(control.currentIndex(), -1);
}

TEST(SegmentedControlTest, TheSelectedSegmentIsFilledWithTheHighlightInBothPalettes) {
    for (const bool dark : {false, true}) {
        SegmentedControl control(
            {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
        QPalette palette = control.palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xec, 0xec, 0xec));
        palette.setColor(QPalette::Base, dark ? QColor(0x2a, 0x2a, 0x2a) : Qt::white);
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xf7));
        control.setPalette(palette);
        control.resize(240, 26);
        control.setCurrentIndex(1);
        QImage image(control.size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it is cleared before the control paints on
        // it.
        image.fill(Qt::transparent);
        control.render(&image);
        // A point in the selected segment away from its title, and one in an unselected segment.
        const QRect selected = control.segment(1)->geometry();
        const QRect unselected = control.segment(0)->geometry();
        EXPECT_EQ(image.pixelColor(selected.left() + 3, selected.top() + 3),
                  palette.color(QPalette::Highlight))
            << (dark ? "dark" : "light");
        EXPECT_EQ(image.pixelColor(unselected.left() + 3, unselected.top() + 3),
                  palette.color(QPalette::Base))
            << (dark ? "dark" : "light");
    }
}

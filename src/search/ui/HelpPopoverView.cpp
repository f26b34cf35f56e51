/*
 * Builds the whole help text once, in the constructor, as a single column of items, a divider and
 * a heading. The width is fixed and the height follows from it through the layout, so a longer
 * translation makes the popover taller, not wider.
 */
#include "search/ui/HelpPopoverView.h"

#include "search/ui/HelpItem.h"
#include "ui/Divider.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

HelpPopoverView::HelpPopoverView(QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(fixedWidth);
    // A plain child widget paints no background by itself; this fills it with the palette's Window
    // colour, which is therefore replaced below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base)); // the control background
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 25, 20, 25);
    column->setSpacing(25);
    // Appends one line to the column, so the order of the calls is the order on screen. The icon
    // names must stay within Latin-1.
    const auto item = [&](const char* icon, const QString& text) {
        column->addWidget(new HelpItem(QString::fromLatin1(icon), text, this));
    };
    // The second argument of tr() tells translators the context and is part of the lookup key:
    // changing it, or the text, detaches the line from its existing translation.
    item("magnifyingglass",
         tr("Select filters or enter a search term above to find products", "Help item for search"));
    item("arrow.up.left.and.arrow.down.right",
         tr("Window can be freely resized", "Help item for window resizing"));
    item("keyboard", tr("Set up a global shortcut in Preferences for quick access anytime",
                        "Help item for global shortcuts"));
    item("hand.point.up.left",
         tr("Hover over availability to see stock in other warehouses", "Help item for stock hover"));
    item("hand.tap", tr("Click availability to view detailed stock overview", "Help item for stock click"));
    item("bookmark.fill", tr("Save frequently used searches by clicking the + button next to the search bar",
                             "Help item for saved searches"));
    column->addWidget(new Divider(this));
    column->addWidget(plainLabel(tr("Filter Buttons:", "Heading for filter toggle explanations"),
                                 TextStyles::font(TextStyles::Style::headline), this));
    item("checkmark.circle", tr("Available: Show only products currently available to sell (stock - order)",
                                "Help for Available toggle"));
    item("xmark.circle", tr("EOL/Not EOL: Show or hide End Of Life products.", "Help for EOL toggle"));
    item("star.fill", tr("Popular: Show products with high sales volume", "Help for Popular toggle"));
    item("clock.fill", tr("Shelf Warmer: Show products that have been in stock for a more than 6 months",
                          "Help for Shelf Warmer toggle"));
    item("calendar.badge.clock", tr("Recent: Show products sold within the last 30 days in selected "
                                    "warehouse. Choose \"All Warehouses\" "
                                    "to show country wide data. ",
                                    "Help for Recent toggle"));
}

QSize HelpPopoverView::sizeHint() const {
    // The layout's answer includes the 25 margins above and below and wraps each text at the width
    // left by the side margins, 380 - 40 = 340.
    return {fixedWidth, layout()->heightForWidth(fixedWidth)};
}

QSize HelpPopoverView::minimumSizeHint() const {
    // The same as the preferred size, so a layout that respects minimum sizes cannot squeeze the
    // column and cut off wrapped lines.
    return sizeHint();
}

} // namespace tivora

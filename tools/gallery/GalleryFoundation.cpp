// Gallery pages of the shared widget foundation: every bundled symbol, the text styles and the colours,
// in the light and the dark palette.
#include "GalleryRegistry.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QPainter>

using namespace tivora;

namespace {

// Shared by sizeHint() and paintIcons(), which must agree on the grid; a size changed in just one
// of them would cut off symbols or leave empty space.
constexpr int iconColumns = 5;
constexpr int iconCellWidth = 150;
constexpr int iconCellHeight = 40;

// One widget for three sheets, chosen at construction. Everything is painted directly with colours
// looked up from the widget's palette at paint time, so the same code serves light and dark.
class FoundationSheet : public QWidget {
public:
    enum class Content { icons, textStyles, colors };

    explicit FoundationSheet(Content content)
        : m_content(content) {
        // Fills the background from the palette before painting; the sheets draw only their
        // samples on top.
        setAutoFillBackground(true);
    }

    // The icon sheet is as high as its rows of symbols; the other sheets have their page's size.
    QSize sizeHint() const override {
        if (m_content != Content::icons) {
            return QWidget::sizeHint();
        }
        // Rounds up, so a partly filled last row still counts: 23 symbols give (23 + 4) / 5 = 5
        // rows.
        const int rows = (int(Icons::symbols().size()) + iconColumns - 1) / iconColumns;
        // The 16 is the 8 pixel margin on both sides. Five rows give 766 by 216.
        return {iconColumns * iconCellWidth + 16, rows * iconCellHeight + 16};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (m_content) {
        case Content::icons:
            paintIcons(painter);
            break;
        case Content::textStyles:
            paintTextStyles(painter);
            break;
        case Content::colors:
            paintColors(painter);
            break;
        }
    }

private:
    void paintIcons(QPainter& painter) {
        const QStringList symbols = Icons::symbols();
        const QColor tints[] = {Colors::color(Colors::Name::primary, palette()),
                                Colors::color(Colors::Name::accent, palette()),
                                Colors::color(Colors::Name::green, palette())};
        const QFont label = TextStyles::font(TextStyles::Style::caption);
        // Set before the loop because the label is shortened with painter.fontMetrics(), which
        // must measure the font it is drawn in.
        painter.setFont(label);
        const int cellWidth = iconCellWidth;
        const int cellHeight = iconCellHeight;
        const int columns = iconColumns;
        for (int i = 0; i < symbols.size(); ++i) {
            // Fills row by row. Symbol 7 is in column 2 of row 1, so its cell starts at 2 * 150 +
            // 8 = 308 and 1 * 40 + 8 = 48.
            const QRect cell((i % columns) * cellWidth + 8, (i / columns) * cellHeight + 8, cellWidth,
                             cellHeight);
            // Three tints over five columns shift from row to row, so a column does not keep one
            // colour: row 0 starts with the primary tint and row 1 with the green one.
            const QColor tint = tints[i % 3];
            Icons::paint(&painter, QRectF(cell.left(), cell.top(), 20, 20), symbols[i], tint);
            // The 12 pixel copy is moved down by 4, which centres it beside the 20 pixel one.
            Icons::paint(&painter, QRectF(cell.left() + 24, cell.top() + 4, 12, 12), symbols[i], tint);
            painter.setPen(Colors::color(Colors::Name::secondary, palette()));
            // The label starts 2 pixels below the large symbol and ends at 38 of the cell's 40.
            // Its width is 6 less than the cell, which keeps neighbouring names apart, and eliding
            // in the middle keeps both ends of a long name.
            painter.drawText(QRect(cell.left(), cell.top() + 22, cellWidth - 6, 16),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(symbols[i], Qt::ElideMiddle, cellWidth - 6));
        }
    }

    void paintTextStyles(QPainter& painter) {
        struct Row {
            TextStyles::Style style;
            const char* name;
        };
        const Row rows[] = {
            {TextStyles::Style::largeTitle, "Large title"}, {TextStyles::Style::title, "Title"},
            {TextStyles::Style::title2, "Title 2"},         {TextStyles::Style::title3, "Title 3"},
            {TextStyles::Style::headline, "Headline"},      {TextStyles::Style::body, "Body"},
            {TextStyles::Style::callout, "Callout"},        {TextStyles::Style::subheadline, "Subheadline"},
            {TextStyles::Style::footnote, "Footnote"},      {TextStyles::Style::caption, "Caption"},
            {TextStyles::Style::caption2, "Caption 2"},
        };
        painter.setPen(Colors::color(Colors::Name::primary, palette()));
        int y = 12;
        for (const Row& row : rows) {
            int x = 12;
            // Columns start at 12, 262 and 512, one for each scale, within the page's width of
            // 780.
            for (qreal scale : {1.0, 0.85, 0.7}) {
                painter.setFont(TextStyles::font(row.style, scale));
                const QString text =
                    QStringLiteral("%1 %2").arg(QLatin1String(row.name)).arg(scale, 0, 'f', 2);
                // Drawing at a point places the baseline there. Adding the ascent makes y the top
                // of the line, so the three sizes of a row align at their tops.
                painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
                x += 250;
            }
            // The loop leaves the 0.7 font set. Going back to full size makes the row as high as
            // its tallest sample; otherwise the next row would move up into it.
            painter.setFont(TextStyles::font(row.style, 1.0));
            y += painter.fontMetrics().height() + 6;
        }
    }

    void paintColors(QPainter& painter) {
        const std::pair<Colors::Name, const char*> names[] = {
            {Colors::Name::primary, "primary"}, {Colors::Name::secondary, "secondary"},
            {Colors::Name::accent, "accent"},   {Colors::Name::separator, "separator"},
            {Colors::Name::red, "red"},         {Colors::Name::orange, "orange"},
            {Colors::Name::yellow, "yellow"},   {Colors::Name::green, "green"},
            {Colors::Name::mint, "mint"},       {Colors::Name::teal, "teal"},
            {Colors::Name::cyan, "cyan"},       {Colors::Name::blue, "blue"},
            {Colors::Name::indigo, "indigo"},   {Colors::Name::purple, "purple"},
            {Colors::Name::pink, "pink"},       {Colors::Name::brown, "brown"},
            {Colors::Name::gray, "gray"},
        };
        painter.setFont(TextStyles::font(TextStyles::Style::callout));
        int i = 0;
        for (const auto& [name, label] : names) {
            // Four columns, 140 apart, in rows 56 apart: colour 5 is at column 1, row 1, so at
            // 150, 66. The 17 colours take five rows and end at 4 * 56 + 10 + 48 = 282, inside the
            // page's height of 300. A sixth row would need a higher page.
            const QRect cell((i % 4) * 140 + 10, (i / 4) * 56 + 10, 130, 48);
            const QColor color = Colors::color(name, palette());
            // Without a pen the swatches have no outline. The pen is set again for the label, and
            // so it has to be cleared for each colour.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRoundedRect(QRect(cell.left(), cell.top(), 28, 28), 4, 4);
            // The second swatch shows the same colour at 15 percent opacity over the sheet's
            // background.
            painter.setBrush(Colors::withOpacity(color, 0.15));
            painter.drawRoundedRect(QRect(cell.left() + 32, cell.top(), 28, 28), 4, 4);
            painter.setPen(color);
            painter.drawText(QRect(cell.left(), cell.top() + 30, cell.width(), 18), Qt::AlignLeft,
                             QLatin1String(label));
            ++i;
        }
    }

    Content m_content;
};

const gallery::Registration pages([](gallery::Registry& registry) {
    using Content = FoundationSheet::Content;
    for (bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QString();
        // No size is given, so the sheet's own sizeHint() decides and grows with the set of
        // symbols. The colour and text sheets have fixed sizes that must be adjusted by hand when
        // rows are added.
        registry.add({QStringLiteral("foundation-icons") + suffix,
                      {},
                      [] { return new FoundationSheet(Content::icons); },
                      dark});
        registry.add({QStringLiteral("foundation-colors") + suffix,
                      {580, 300},
                      [] { return new FoundationSheet(Content::colors); },
                      dark});
    }
    registry.add({QStringLiteral("foundation-text-styles"), {780, 420}, [] {
                      return new FoundationSheet(Content::textStyles);
                  }});
});

} // namespace

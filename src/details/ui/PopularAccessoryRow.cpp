/*
 * Builds one accessory line as a snapshot of the state and reports clicks on it by product code.
 * The constructor reads the copied code, the cached details and the loading flag once and creates
 * the labels from them; nothing here listens for later changes, so a new state needs a new row.
 * Painting puts a tinted rounded background behind the labels, and a left release inside the row
 * emits clicked().
 */
#include "details/ui/PopularAccessoryRow.h"

#include "models/NumberText.h"
#include "ui/ActivityIndicator.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Style sheets read the eight-digit form as #AARRGGBB, which keeps the alpha: black with alpha 38
// becomes #26000000.
QString rgba(const QColor& color) {
    return color.name(QColor::HexArgb);
}

} // namespace

PopularAccessoryRow::PopularAccessoryRow(const PopularAccessoriesState& state,
                                         const PopularAccessoryItem& item, int width, QWidget* parent)
    : QWidget(parent)
    , m_productCode(item.product_code) {
    setCursor(Qt::PointingHandCursor);
    const QPalette pal = palette();
    const QColor primary = Colors::color(Colors::Name::primary, pal);
    const QColor secondary = Colors::color(Colors::Name::secondary, pal);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    const bool copied = state.copiedCode() == item.product_code;
    auto* code = copied ? plainLabel(tr("Copied", "Clipboard copy confirmation"), caption,
                                     Colors::color(Colors::Name::green, pal), this)
                        : plainLabel(item.product_code, caption, secondary, this);
    code->setObjectName(QStringLiteral("codeText"));
    top->addWidget(code);
    top->addStretch(1);

    const QColor blue = Colors::color(Colors::Name::blue, pal);
    auto* pill = plainLabel(NumberText::integer(item.total_quantity),
                            TextStyles::font(TextStyles::Style::caption2, 1.0, QFont::Medium), blue, this);
    pill->setObjectName(QStringLiteral("quantityPill"));
    pill->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 2px 6px; }")
            .arg(rgba(blue), rgba(Colors::withOpacity(blue, 0.15))));
    top->addWidget(pill);

    // Cached details win over the loading flag, so a row whose details are known shows stock and
    // price even while others still load. With neither, the top line ends at the quantity pill.
    const auto details = state.detailsCache().constFind(item.product_code);
    if (details != state.detailsCache().constEnd()) {
        const std::int64_t available = PopularAccessoriesState::available(*details);
        auto* badge = new QHBoxLayout;
        badge->setSpacing(2);
        auto* box = new QLabel(this);
        // One available unit is enough for the green icon and the primary text colour; zero or
        // less is drawn in the secondary colour.
        box->setPixmap(Icons::pixmap(QStringLiteral("shippingbox.fill"),
                                     available >= 1 ? Colors::color(Colors::Name::green, pal) : secondary,
                                     Icons::sizeFor(caption, Icons::ImageScale::small), devicePixelRatioF()));
        badge->addWidget(box);
        auto* count =
            plainLabel(NumberText::integer(available), caption, available >= 1 ? primary : secondary, this);
        count->setObjectName(QStringLiteral("availableText"));
        badge->addWidget(count);
        top->addLayout(badge);
        auto* price =
            plainLabel(PopularAccessoriesState::priceText(*details),
                       TextStyles::font(TextStyles::Style::caption, 1.0, QFont::Medium), primary, this);
        price->setObjectName(QStringLiteral("priceText"));
        top->addWidget(price);
    } else if (state.isLoadingDetails()) {
        auto* holder = new QWidget(this);
        holder->setFixedWidth(30);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(new ActivityIndicator(ActivityIndicator::side(0.5), holder), 0,
                                Qt::AlignCenter);
        top->addWidget(holder);
    }
    column->addLayout(top);

    const QFont callout = TextStyles::font(TextStyles::Style::callout);
    // Takes off the column's left and right margins of 6 each, so a row 282 wide leaves 270 for
    // the text. Change the two together, or the description is broken for the wrong width.
    const int textWidth = width - 12;
    auto* description =
        plainLabel(elidedToLines(item.description, callout, textWidth, 2), callout, primary, this);
    description->setObjectName(QStringLiteral("descriptionText"));
    column->addWidget(description);
    column->addWidget(plainLabel(PopularAccessoriesState::categoryPath(item),
                                 TextStyles::font(TextStyles::Style::caption2), secondary, this));
    setFixedWidth(width);
}

// Lets QTextLayout find the breaks for the leading lines, then elides what remains into the last
// one. With two lines, if "Oak desk with " fills the first, its length is 14, so the second starts
// at 14 and receives the whole rest, shortened to the width. Text that ends sooner stops the loop
// at an invalid line, and a line count of zero gives an empty string.
QString PopularAccessoryRow::elidedToLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    int start = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The break is worked out by this call, so textLength() has no useful value before it.
        line.setLineWidth(width);
        start = line.textStart();
        if (i == lines - 1) {
            // The last line takes the rest of the text, elided at the tail.
            out << QFontMetrics(font).elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
        } else {
            out << text.mid(start, line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    // Pieces that are blank after trimming would otherwise leave empty lines in the label.
    out.removeAll(QString());
    return out.join(QLatin1Char('\n'));
}

void PopularAccessoryRow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, Colors::withOpacity(Colors::color(Colors::Name::secondary, palette()), 0.05));
}

// The position is tested because a press that is dragged off the row still delivers its release
// here, and that doesn't count as a click.
void PopularAccessoryRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The receiver may rebuild the list in answer to this signal, yet the row is used again
        // below, so it must not be deleted during the emit.
        Q_EMIT clicked(m_productCode);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tivora

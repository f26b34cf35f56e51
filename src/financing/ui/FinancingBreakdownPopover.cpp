/*
 * Builds the popover's whole widget tree in the constructor, from top to bottom, out of a
 * breakdown that already holds the amounts and decides which sections appear. `row` lays out most
 * lines, with labels on the left and amounts on the right, and `currencyText` writes each amount.
 * Optional sections are added only when the breakdown's matching test says so, and those tests
 * also guard the optional values read inside them. Nothing is refreshed later, so different
 * figures need a new popover.
 */
#include "financing/ui/FinancingBreakdownPopover.h"

#include "ui/AnchoredPopover.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

namespace {

// A size of 13 gives a factor of 1, and 12 gives about 0.92.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal) {
    // Fixed sizes on a 13-point system size: scaled to the application font like every other text.
    return TextStyles::system(points / 13.0, 1.0, weight);
}

// The stretch between the two groups pushes `trailing` to the right edge; with an empty `trailing`
// the row is simply left-aligned.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> leading,
             std::initializer_list<QWidget*> trailing) {
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* item : leading) {
        // The row takes over each item, so the parent an item was created with matters only until
        // this point.
        item->setParent(widget);
        layout->addWidget(item);
    }
    layout->addStretch();
    for (QWidget* item : trailing) {
        item->setParent(widget);
        layout->addWidget(item);
    }
    return widget;
}

} // namespace

FinancingBreakdownPopover::FinancingBreakdownPopover(FinancingBreakdown breakdown,
                                                     FinancingAmountText::CurrencyFormat currency,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_breakdown(std::move(breakdown))
    , m_currency(std::move(currency)) {
    setMinimumWidth(280);
    setMaximumWidth(320);
    AnchoredPopover::setCornerRadius(this, 8);
    // Colours are looked up once, from the palette in force while the popover is being built.
    const QPalette palette = this->palette();
    const QColor primary = Colors::color(Colors::Name::primary, palette);
    const QColor secondary = Colors::color(Colors::Name::secondary, palette);
    const QColor blue = Colors::color(Colors::Name::blue, palette);
    const QColor green = Colors::color(Colors::Name::green, palette);
    const QColor orange = Colors::color(Colors::Name::orange, palette);
    const QColor purple = Colors::color(Colors::Name::purple, palette);
    // Read from the member, since the `breakdown` parameter has been moved from by now.
    const FinancingOption& option = m_breakdown.option();

    auto* layout = new QVBoxLayout(this);
    // With 12 points on each side, the rows get 256 to 296 of the 280 to 320 points.
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    const QFont headline = TextStyles::font(TextStyles::Style::headline);
    auto* header = row(
        this,
        {symbolLabel(QStringLiteral("chart.bar.doc.horizontal"), blue, Icons::sizeFor(headline), this),
         plainLabel(tr("Financing Breakdown", "Financing breakdown popover title"), headline, primary, this)},
        {});
    // The 4 points below the title add to the layout's spacing of 12, so 16 separate it from the
    // next line.
    header->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(header);

    // Both names are dereferenced without a further test, so `showsPartnerLine` may be true only
    // when both are set. Passing them in one `arg` call also keeps a "%2" inside the partner name
    // from being taken for a placeholder.
    if (m_breakdown.showsPartnerLine()) {
        layout->addWidget(plainLabel(
            tr("%1 - %2", "Financing partner and offer").arg(*m_breakdown.partner(), *m_breakdown.offer()),
            systemFont(12, QFont::Medium), secondary, this));
    }
    if (m_breakdown.showsDescription()) {
        auto* description = plainLabel(*m_breakdown.offerDescription(), systemFont(12), secondary, this);
        // The popover's width is capped, so a long description has to grow downwards.
        description->setWordWrap(true);
        description->setContentsMargins(8, 6, 8, 6);
        description->setObjectName(QStringLiteral("offerDescription"));
        // The id selector ties the background to this one label. `HexArgb` writes the alpha into
        // the colour; the default name format would drop it and paint solid blue.
        description->setStyleSheet(QStringLiteral("#offerDescription { background: %1; border-radius: 4px; }")
                                       .arg(Colors::withOpacity(blue, 0.1).name(QColor::HexArgb)));
        layout->addWidget(description);
    }
    layout->addWidget(new Divider(this));

    const QFont body = systemFont(13);
    const QFont bodyMedium = systemFont(13, QFont::Medium);
    layout->addWidget(
        row(this,
            {plainLabel(tr("Main Product:", "Financing breakdown main product label"), body, primary, this)},
            {plainLabel(currencyText(m_breakdown.mainProductAmount()), bodyMedium, primary, this)}));
    if (m_breakdown.showsProtexaRow()) {
        // The left side is a small column rather than a single label, so the rebate note can sit
        // under the name while the amount keeps its own side.
        auto* label = new QWidget(this);
        auto* stack = new QVBoxLayout(label);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        stack->addWidget(
            plainLabel(tr("Protexa:", "Financing breakdown service plan label"), body, primary, label));
        // Adds the note only: the amount shown is the option's monthly payment as it stands, and
        // no rebate is worked out here.
        if (option.protexa_rebate_applied) {
            stack->addWidget(plainLabel(tr("(50% rebate)", "Financing breakdown service plan rebate"),
                                        systemFont(10), green, label));
        }
        layout->addWidget(
            row(this, {label},
                {plainLabel(currencyText(*option.protexa_monthly_payment), bodyMedium, primary, this)}));
    }
    // Guards the dereference of `insurance_monthly_cost`, so it must be true only when that cost
    // is set.
    if (m_breakdown.showsInsuranceRow()) {
        layout->addWidget(row(
            this, {plainLabel(tr("Insurance:", "Financing breakdown insurance label"), body, primary, this)},
            {plainLabel(currencyText(*option.insurance_monthly_cost), bodyMedium, primary, this)}));
    }
    layout->addWidget(new Divider(this));

    const QFont bodyBold = systemFont(13, QFont::Bold);
    // Both totals come ready from the option; the rows above are not added up here.
    layout->addWidget(row(this,
                          {plainLabel(tr("Total Monthly:", "Financing breakdown monthly total label"),
                                      bodyBold, primary, this)},
                          {plainLabel(currencyText(option.monthly_payment), bodyBold, primary, this)}));
    layout->addWidget(
        row(this,
            {plainLabel(tr("Total (%lld months):", "Financing breakdown term total label")
                            .replace(QLatin1String("%lld"), QString::number(option.period_months)),
                        body, secondary, this)},
            {plainLabel(currencyText(option.total_payment), body, secondary, this)}));

    const QFont small = systemFont(12);
    // Each visible case brings its own divider, so `none` leaves no stray line behind.
    switch (m_breakdown.residual()) {
    case FinancingBreakdown::Residual::applied: {
        layout->addWidget(new Divider(this));
        auto* section = new QWidget(this);
        auto* stack = new QVBoxLayout(section);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(
            row(section,
                {symbolLabel(QStringLiteral("checkmark.circle.fill"), green, Icons::sizeFor(small), section),
                 plainLabel(tr("Residual Value Applied", "Financing breakdown residual applied"),
                            systemFont(12, QFont::Medium), primary, section)},
                {}));
        // Only the `applied` case reads the residual value, so that state requires it to be set.
        const QString value = currencyText(*option.residual_value);
        const auto percent = m_breakdown.residualPercentText();
        // The percentage is optional. With "10%" and an amount written as "500" the text is "10%
        // (500)"; without a percentage it is just "500".
        const QString residualText =
            percent ? tr("%1 (%2)", "Residual percentage and amount").arg(*percent, value) : value;
        stack->addWidget(row(
            section,
            {plainLabel(tr("Residual:", "Financing breakdown residual label"), small, secondary, section)},
            {plainLabel(residualText, small, secondary, section)}));
        layout->addWidget(section);
        break;
    }
    case FinancingBreakdown::Residual::unavailable:
        layout->addWidget(new Divider(this));
        layout->addWidget(
            row(this,
                {symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, Icons::sizeFor(small),
                             this),
                 plainLabel(tr("Residual Unavailable", "Financing breakdown residual unavailable"),
                            systemFont(12, QFont::Medium), orange, this)},
                {}));
        break;
    case FinancingBreakdown::Residual::none:
        break;
    }

    // `showsBadges` has to agree with the two flags tested below; true with neither set would
    // leave a divider over an empty stack.
    if (m_breakdown.showsBadges()) {
        layout->addWidget(new Divider(this));
        // The badges are a stack of their own, 4 points apart (the popover's rows are 12 apart).
        auto* badges = new QWidget(this);
        badges->setObjectName(QStringLiteral("badges"));
        auto* badgeStack = new QVBoxLayout(badges);
        badgeStack->setContentsMargins(0, 0, 0, 0);
        badgeStack->setSpacing(4);
        layout->addWidget(badges);
        const FinancingCalculationResult& result = m_breakdown.result();
        // The badges follow the flags of the calculation result, while the rows above follow the
        // breakdown's own tests. The two flags are independent, so both badges can appear, this
        // one first.
        if (result.protexa_product_included) {
            badgeStack->addWidget(
                row(badges,
                    {symbolLabel(QStringLiteral("checkmark.seal.fill"), blue, Icons::sizeFor(small), this),
                     plainLabel(tr("Includes Protexa", "Financing breakdown service plan badge"), small, blue,
                                this)},
                    {}));
        }
        if (result.insurance_included) {
            badgeStack->addWidget(
                row(badges,
                    {symbolLabel(QStringLiteral("shield.checkered"), purple, Icons::sizeFor(small), this),
                     plainLabel(tr("Includes Insurance", "Financing breakdown insurance badge"), small,
                                purple, this)},
                    {}));
        }
    }
}

} // namespace tivora

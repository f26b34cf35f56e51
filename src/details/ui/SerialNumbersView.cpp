/*
 * Lays out a product's serial-number screen once and from then on just fills, shows and hides its
 * parts. The constructor builds the back button, titles, count badge, message lines and list, and
 * keeps pointers to the parts that change. Showing the view starts a load in the state, whose
 * changed signal runs refresh(); that sets texts and visibility and passes the update on to the
 * painted rows. The sort button calls the state directly, and its result returns by the same
 * signal.
 */
#include "details/ui/SerialNumbersView.h"

#include "details/ui/SerialNumberRows.h"
#include "ui/ActivityIndicator.h"
#include "ui/BackButton.h"
#include "ui/CentredLine.h"
#include "ui/Colors.h"
#include "ui/Divider.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivora {

// The product and warehouse are moved into m_state, so the title labels read them back from there
// and not from the emptied parameters.
SerialNumbersView::SerialNumbersView(Product product, QString warehouse, QString tenant,
                                     std::function<void()> dismissAction,
                                     std::function<void()> backToStockAction,
                                     SerialNumbersState::Source source, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(product), std::move(warehouse), std::move(tenant), std::move(source))
    , m_dismissAction(std::move(dismissAction))
    , m_backToStockAction(std::move(backToStockAction)) {
    // The colours below are taken from this palette once. The sort icon is the exception, since
    // refresh() makes it again with the current palette.
    const QPalette pal = palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 16, 15, 16);
    column->setSpacing(16);

    auto* backRow = new QHBoxLayout;
    auto* back = backButton(tr("Back to Stock", "Back to stock overview button"), this);
    back->setObjectName(QStringLiteral("backToStockButton"));
    connect(back, &QToolButton::clicked, this, [this] {
        // Calling an empty std::function throws, so this test is what makes the action optional.
        if (m_backToStockAction) {
            m_backToStockAction();
        }
    });
    backRow->addWidget(back);
    backRow->addStretch(1);
    column->addLayout(backRow);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(plainLabel(tr("Serial Numbers", "Serial numbers view title"),
                                 TextStyles::font(TextStyles::Style::headline), this));
    auto* subtitle = new QHBoxLayout;
    const QColor secondary = Colors::color(Colors::Name::secondary, pal);
    for (QLabel* label :
         {plainLabel(m_state.product().name, TextStyles::font(TextStyles::Style::subheadline), this),
          plainLabel(tr("•"), font(), this),
          plainLabel(m_state.warehouse(), TextStyles::font(TextStyles::Style::subheadline), this)}) {
        setTextColor(label, secondary);
        subtitle->addWidget(label);
    }
    subtitle->addStretch(1);
    titles->addLayout(subtitle);
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    QFont badgeFont = font();
    // Scales the system size by 14/13, so 13 becomes 14 and 26 becomes 28.
    badgeFont.setPointSizeF(TextStyles::systemSize(font()) * 14.0 / 13.0);
    badgeFont.setWeight(QFont::DemiBold);
    m_badge = plainLabel({}, badgeFont, this);
    m_badge->setObjectName(QStringLiteral("countBadge"));
    const QColor accent = Colors::color(Colors::Name::accent, pal);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 8px; }")
            .arg(accent.name(QColor::HexArgb), Colors::withOpacity(accent, 0.2).name(QColor::HexArgb)));
    titleRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    column->addWidget(new Divider(this));

    const QFont body = TextStyles::font(TextStyles::Style::body);
    // The loading, error and empty lines share this place in the column. They exist from the start
    // and refresh() shows the one that matches the status; a hidden widget takes no room in its
    // layout.
    m_loadingLine = centredLine(
        this, new ActivityIndicator(ActivityIndicator::side(0.8)),
        plainLabel(tr("Loading serial numbers...", "Loading message for serial numbers"), body, this));
    column->addWidget(m_loadingLine);
    auto* warning = new QLabel(this);
    const QColor red = Colors::color(Colors::Name::red, pal);
    warning->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), red, Icons::sizeFor(body),
                                     devicePixelRatioF()));
    m_errorText = plainLabel({}, body, this);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    setTextColor(m_errorText, red);
    m_errorLine = centredLine(this, warning, m_errorText);
    column->addWidget(m_errorLine);
    auto* emptyText =
        plainLabel(tr("No serial numbers available", "Empty state message for serial numbers"), body, this);
    setTextColor(emptyText, secondary);
    m_emptyLine = centredLine(this, nullptr, emptyText);
    column->addWidget(m_emptyLine);

    // Header and rows sit in one container, so a single setVisible() in refresh() switches both.
    m_list = new QWidget(this);
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    auto* header = new QFrame(m_list);
    header->setObjectName(QStringLiteral("serialHeader"));
    // The rule names the object because QLabel derives from QFrame: a bare QFrame rule would give
    // the header's label the background and rounded corners too.
    header->setStyleSheet(
        QStringLiteral("QFrame#serialHeader { background: %1; border-radius: 4px; }")
            .arg(Colors::withOpacity(Colors::color(Colors::Name::gray, pal), 0.1).name(QColor::HexArgb)));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    const QFont headerFont = TextStyles::font(TextStyles::Style::subheadline, 1.0, QFont::DemiBold);
    headerRow->addWidget(plainLabel(tr("Serial Number", "Serial number column header"), headerFont, header),
                         1);
    m_sortButton = new QToolButton(header);
    m_sortButton->setObjectName(QStringLiteral("inDateButton"));
    m_sortButton->setAutoRaise(true);
    m_sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortButton->setLayoutDirection(Qt::RightToLeft); // the chevron follows the text
    m_sortButton->setFont(headerFont);
    m_sortButton->setText(tr("In Date", "In date column header"));
    // Uses the width that the rows reserve for the date, so the heading doesn't become narrower
    // than the column under it.
    m_sortButton->setMinimumWidth(SerialNumberRows::dateWidth);
    m_sortButton->setMaximumWidth(200);
    connect(m_sortButton, &QToolButton::clicked, &m_state, &SerialNumbersState::toggleSortOrder);
    headerRow->addWidget(m_sortButton, 0, Qt::AlignRight);
    list->addWidget(header);

    auto* scroll = new QScrollArea(m_list);
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder follows the viewport's size, and the minimum height that the rows set in their
    // refresh() makes it scroll when they don't fit.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_rows = new SerialNumberRows(m_state, holder);
    holderLayout->addWidget(m_rows);
    // Takes the spare height below a short list, so the rows stay at the top.
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    list->addWidget(scroll, 1);
    column->addWidget(m_list, 1);
    // While the list is visible, its stretch of 1 claims the spare height. When it is hidden this
    // spacer can take that height instead, which keeps the parts above from spreading out.
    column->addStretch(0);

    // refresh() uses the message lines, badge, list, sort button and rows without null tests, so
    // it can't run before they have been created. The direct call sets the first texts and
    // visibility, before a signal has arrived.
    connect(&m_state, &SerialNumbersState::changed, this, &SerialNumbersView::refresh);
    refresh();
}

// Applies the whole state on each call, so it doesn't matter which part of it changed. The list's
// visibility is asked of the state separately and isn't derived from the status here.
void SerialNumbersView::refresh() {
    const auto status = m_state.status();
    m_loadingLine->setVisible(status == SerialNumbersState::Status::loading);
    m_errorLine->setVisible(status == SerialNumbersState::Status::error);
    m_emptyLine->setVisible(status == SerialNumbersState::Status::empty);
    // Without a message the text becomes empty, so an earlier error doesn't linger in the label.
    m_errorText->setText(m_state.errorMessage().value_or(QString()));
    m_badge->setText(m_state.countText());
    m_list->setVisible(m_state.showsList());
    // The chevron points up for ascending order and down otherwise, so it shows the current order
    // and not the one a click would bring.
    m_sortButton->setIcon(Icons::icon(m_state.sortOrder() == SerialNumbersState::SortOrder::ascending
                                          ? QStringLiteral("chevron.up")
                                          : QStringLiteral("chevron.down"),
                                      Colors::color(Colors::Name::primary, palette()), 10));
    // Comes before activate() so that the layout pass takes in the rows' new minimum height.
    m_rows->refresh();
    layout()->activate(); // no frame with the previous state's layout
}

void SerialNumbersView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show, such as restoring a minimised window, keeps the present data. Any other
    // show asks the state to load, including when the same view is hidden and shown again.
    if (!event->spontaneous()) {
        m_state.loadSerialNumbers();
    }
}

} // namespace tivora

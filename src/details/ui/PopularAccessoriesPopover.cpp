/*
 * Shows a category's popular accessories in a fixed-width column and builds that column anew
 * whenever the state object reports a change. The first show starts the load; the state's changed
 * signal then leads to rebuild(), which picks one body from content(): a spinner, the error, the
 * empty text or a scrolling list of rows. A click on a row comes back as copyProductCode(), which
 * fills the clipboard and tells the state. Closing or destroying the widget cancels the load.
 */
#include "details/ui/PopularAccessoriesPopover.h"

#include "details/ui/PopularAccessoryRow.h"
#include "ui/ActivityIndicator.h"
#include "ui/ClearLayout.h"
#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/Metrics.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tivora {

// The strings and callables are moved into m_state, so anything after the initialisers must read
// them from there. m_body becomes this widget's layout through its parent argument, which is why
// rebuild() can fill it at once.
PopularAccessoriesPopover::PopularAccessoriesPopover(QString tenant, QString parentCategory,
                                                     QString subCategory, QString warehouse,
                                                     PopularAccessoriesState::Source source,
                                                     PopularAccessoriesState::Scheduler scheduler,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(tenant), std::move(parentCategory), std::move(subCategory), std::move(warehouse),
              std::move(source), std::move(scheduler))
    , m_body(new QVBoxLayout(this)) {
    setFixedWidth(popoverWidth);
    m_body->setContentsMargins(Metrics::popoverPadding, Metrics::popoverPadding, Metrics::popoverPadding,
                               Metrics::popoverPadding);
    m_body->setSpacing(4);
    connect(&m_state, &PopularAccessoriesState::changed, this, &PopularAccessoriesPopover::rebuild);
    // Gives the widget content and a size before it is shown; the load itself waits for
    // showEvent().
    rebuild();
}

// A popover can be deleted without having been shown and hidden, so hideEvent() alone isn't enough
// to stop the load. After a normal close cancel() is called a second time here.
PopularAccessoriesPopover::~PopularAccessoriesPopover() {
    m_state.cancel();
}

// Builds an unparented widget with the default scheduler and passes it on as the content of a
// click popover. Nothing is loaded here; that starts with the first show event.
AnchoredPopover* PopularAccessoriesPopover::open(const AnchoredPopover::Anchor& anchor, const QString& tenant,
                                                 const QString& parentCategory, const QString& subCategory,
                                                 const QString& warehouse,
                                                 PopularAccessoriesState::Source source) {
    return AnchoredPopover::open(
        AnchoredPopover::Kind::click,
        new PopularAccessoriesPopover(tenant, parentCategory, subCategory, warehouse, std::move(source)),
        anchor);
}

void PopularAccessoriesPopover::copyProductCode(const QString& code) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(code);
    // Rows read the copied code once, when they are built, so the confirmation appears when the
    // state's changed signal has led to a rebuild.
    m_state.copyProductCode(code);
}

void PopularAccessoriesPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window sends another show event; the flag keeps that from starting a
    // second load.
    if (!m_appeared) {
        m_appeared = true;
        m_state.loadAccessories();
    }
}

void PopularAccessoriesPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and leaves the
    // load running. m_appeared isn't reset, so a popover that was closed doesn't load again if the
    // same widget is shown once more.
    if (!event->spontaneous()) {
        m_state.cancel(); // the popover closed
    }
}

void PopularAccessoriesPopover::rebuild() {
    clearLayoutLater(m_body);
    const QPalette pal = palette();
    const QColor primary = Colors::color(Colors::Name::primary, pal);
    const QColor secondary = Colors::color(Colors::Name::secondary, pal);
    const QFont caption = TextStyles::font(TextStyles::Style::caption);
    // Width left between the side margins: with a padding of 12 it would be 320 - 24 = 296. The
    // separator, spinner line, error text and list are fixed to it so that they can't widen the
    // popover.
    const int innerWidth = popoverWidth - 2 * Metrics::popoverPadding;

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    const QFont headline = TextStyles::font(TextStyles::Style::headline);
    auto* bag = new QLabel(header);
    bag->setPixmap(Icons::pixmap(QStringLiteral("bag.fill"), Colors::color(Colors::Name::purple, pal),
                                 Icons::sizeFor(headline), devicePixelRatioF()));
    headerRow->addWidget(bag);
    headerRow->addWidget(
        plainLabel(tr("Popular Accessories", "Accessories popover title"), headline, primary, header));
    headerRow->addStretch(1);
    m_body->addWidget(header);
    m_body->addSpacing(4);
    auto* subtitle = plainLabel(m_state.subtitle(), caption, secondary, this);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    m_body->addWidget(subtitle);
    m_body->addSpacing(4);
    auto* line = new QFrame(this);
    line->setFixedSize(innerWidth, 1);
    // The separator is a bare frame filled with its palette's Window colour; without auto-fill
    // that colour wouldn't be painted.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, Colors::color(Colors::Name::separator, pal));
    line->setPalette(linePalette);
    m_body->addWidget(line);

    switch (m_state.content()) {
    case PopularAccessoriesState::Content::loading: {
        auto* loading = new QWidget(this);
        loading->setObjectName(QStringLiteral("loadingLine"));
        loading->setFixedWidth(innerWidth);
        auto* row = new QHBoxLayout(loading);
        row->setContentsMargins(0, 8, 0, 8);
        row->addStretch(1);
        row->addWidget(new ActivityIndicator(ActivityIndicator::regularSide, loading));
        row->addWidget(plainLabel(tr("Loading...", "Loading indicator"), font(), primary, loading));
        row->addStretch(1);
        m_body->addWidget(loading);
        break;
    }
    case PopularAccessoriesState::Content::error: {
        // The optional error is dereferenced without a test, so content() may answer error just
        // when a message is present.
        auto* error = plainLabel(*m_state.error(), caption, Colors::color(Colors::Name::red, pal), this);
        error->setObjectName(QStringLiteral("errorText"));
        error->setWordWrap(true);
        error->setFixedWidth(innerWidth);
        error->setContentsMargins(0, 8, 0, 8);
        m_body->addWidget(error);
        break;
    }
    case PopularAccessoriesState::Content::empty: {
        auto* empty =
            plainLabel(tr("No accessories found", "Empty accessories message"), caption, secondary, this);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setContentsMargins(0, 8, 0, 8);
        m_body->addWidget(empty);
        break;
    }
    case PopularAccessoriesState::Content::list: {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("accessoryList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->viewport()->setAutoFillBackground(false);
        auto* rows = new QWidget;
        rows->setAutoFillBackground(false);
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(6);
        // Room for the scroll bar is set aside even when the list is too short to need one, so the
        // bar doesn't cut into the rows. With 296 inside and a bar of 14, a row gets 282.
        const int rowWidth = innerWidth - scroll->verticalScrollBar()->sizeHint().width();
        for (const PopularAccessoryItem& item : m_state.accessories()) {
            auto* row = new PopularAccessoryRow(m_state, item, rowWidth, rows);
            connect(row, &PopularAccessoryRow::clicked, this, &PopularAccessoriesPopover::copyProductCode);
            rowColumn->addWidget(row);
        }
        // The scroll area isn't set to resize its widget, so the rows need their full size before
        // they are handed over. setWidget() then takes ownership of the parentless container.
        rows->adjustSize();
        scroll->setWidget(rows);
        scroll->setFixedSize(innerWidth, PopularAccessoriesState::listHeight(m_state.accessories().size(),
                                                                             rows->sizeHint().height()));
        m_body->addWidget(scroll);
        break;
    }
    }
    // Widgets added to a visible popover would otherwise show only in a later turn, after the size
    // below was taken.
    for (int i = 0; i < m_body->count(); ++i) {
        // Spacers have no widget, hence the null test. While the popover is hidden, as during the
        // constructor's call, the children are left alone because Qt shows them together with
        // their parent.
        if (QWidget* widget = m_body->itemAt(i)->widget(); widget && isVisible()) {
            widget->show();
        }
    }
    // The popover window follows the content's height as the states change, by itself: resizing it
    // from here would grow it downwards, over the cell it hangs above.
    m_body->activate();
    adjustSize();
}

} // namespace tivora

/*
 * Keeps two line edits in step with search parameters reached through a get/set binding, and turns
 * clicks and Return into callbacks. A user's edit goes from the field into the binding; refresh
 * brings values back from the binding to the fields, and since setText does not emit textEdited,
 * the two directions cannot loop. Sizes, fonts, icon and colours derive from m_scale and the bar's
 * palette and are worked out again when either changes.
 */
#include "search/ui/SearchBarView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Colors.h"
#include "ui/ControlContrast.h"
#include "ui/Icons.h"
#include "ui/TextFieldPadding.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal rowHeight = 26;
constexpr qreal spacing = 8;
constexpr qreal searchFieldMinimumWidth = 200;
constexpr qreal excludeFieldMinimumWidth = 120;

// Enter on the number pad carries KeypadModifier, so that flag is masked out before the
// comparison. Shift+Return or Ctrl+Return keeps its modifier, gives false here and stays an
// ordinary key for the field.
bool isReturn(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

SearchBarView::SearchBarView(NotificationCenter& notifications, SearchParamsBinding params, Actions actions,
                             QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_actions(std::move(actions))
    , m_searchField(new QLineEdit(this))
    , m_excludeField(new QLineEdit(this))
    , m_searchButton(new QPushButton(tr("Search", "Search button"), this))
    , m_clearButton(new QToolButton(this)) {
    m_searchField->setPlaceholderText(tr("Search...", "Search field placeholder"));
    m_excludeField->setPlaceholderText(tr("Exclude", "Exclude field placeholder"));
    m_searchField->setClearButtonEnabled(false);
    ControlContrast::apply(m_searchField);
    ControlContrast::apply(m_excludeField);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_excludeField->setObjectName(QStringLiteral("excludeField"));

    m_searchButton->setAutoDefault(false);
    m_searchButton->setDefault(true); // the look of the default button; Return is routed below
    // A click on the button must leave the keyboard in the field, so that the user can go on
    // typing; the clear button does the same.
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setAutoRaise(true);
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setToolTip(tr("Clear search parameters", "Clear search tooltip"));
    m_clearButton->setCursor(Qt::ArrowCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_searchField, 1);
    layout->addWidget(m_excludeField, 0);
    layout->addWidget(m_searchButton);
    layout->addWidget(m_clearButton);

    // The parameters are read, changed in one member and written back whole, so the other search
    // settings survive a keystroke.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) {
        ProductSearchParameters params = m_params.get();
        params.searchText = text;
        m_params.set(params);
    });
    connect(m_excludeField, &QLineEdit::textEdited, this, [this](const QString& text) {
        ProductSearchParameters params = m_params.get();
        params.excludeText = text;
        m_params.set(params);
        // The callback carries no text: its handler can find the new value in the parameters
        // because set ran first.
        m_actions.onExcludeTextChanged();
    });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_actions.onSearch(); });
    connect(m_clearButton, &QToolButton::clicked, this, [this] { m_actions.onClear(); });

    // Return in either field is handled here and goes no further (see eventFilter).
    m_searchField->installEventFilter(this);
    m_excludeField->installEventFilter(this);

    notifications.addObserver(NotificationNames::resignTextFieldFocus, this, [this](const Notification&) {
        m_searchField->clearFocus();
        m_excludeField->clearFocus();
    });

    applyScale();
    updateColors();
    refresh();
}

// One Return can arrive twice: as ShortcutOverride, which is accepted but starts nothing, then as
// KeyPress, which runs the action, so a press does not search twice. The type test has to precede
// the cast, which is valid only for key events.
bool SearchBarView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched != m_searchField && watched != m_excludeField) ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) ||
        !isReturn(static_cast<QKeyEvent*>(event))) {
        return QWidget::eventFilter(watched, event);
    }
    // The field claims its Return before any shortcut, and the key stops here: a line edit would pass
    // it on to its parents, and to the screen around it.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        if (watched == m_searchField) {
            m_actions.onSearch();
        } else {
            m_actions.onExcludeTextChanged();
        }
    }
    return true;
}

void SearchBarView::refresh() {
    const ProductSearchParameters params = m_params.get();
    // While the user types, textEdited has already stored the same text, so a refresh set off by
    // that edit finds no difference. Calling setText anyway would send the cursor to the end.
    if (m_searchField->text() != params.searchText) {
        m_searchField->setText(params.searchText);
    }
    if (m_excludeField->text() != params.excludeText) {
        m_excludeField->setText(params.excludeText);
    }
}

void SearchBarView::focusSearchField() {
    // In a window that is not active yet this only names the field that takes the keyboard once the
    // window is; the selection waits there with it.
    m_searchField->setFocus(Qt::OtherFocusReason);
    m_searchField->selectAll();
}

void SearchBarView::selectSearchTextIfFocused() {
    // hasFocus() would be false in a window that is not active; the window's focusWidget() also
    // names a field still waiting for the keyboard.
    if (m_searchField->window()->focusWidget() == m_searchField) {
        m_searchField->selectAll();
    }
}

void SearchBarView::setContentScale(qreal scale) {
    if (qFuzzyCompare(scale, m_scale)) {
        return;
    }
    m_scale = scale;
    applyScale();
}

// Sizes are points times the scale, rounded: at 1.5 the row is 39 high (26 × 1.5), the gap 12, and
// the fields at least 300 and 180 wide.
void SearchBarView::applyScale() {
    const int height = qRound(rowHeight * m_scale);
    layout()->setSpacing(qRound(spacing * m_scale));
    const QFont font = TextStyles::font(TextStyles::Style::body, m_scale);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_searchField, m_excludeField, m_searchButton}) {
        widget->setFont(font);
        widget->setFixedHeight(height);
    }
    for (QLineEdit* field : {m_searchField, m_excludeField}) {
        TextFieldPadding::apply(field, qRound(TextFieldPadding::points * m_scale));
    }
    m_searchField->setMinimumWidth(qRound(searchFieldMinimumWidth * m_scale));
    m_excludeField->setMinimumWidth(qRound(excludeFieldMinimumWidth * m_scale));
    m_clearButton->setFixedSize(height, height);
    updateColors();
}

// The red is looked up for the bar's own palette, but the palette changed is the exclude field's.
// That sends PaletteChange to the field and not to the bar, so changeEvent does not call this
// method again.
void SearchBarView::updateColors() {
    const QColor red = Colors::color(Colors::Name::red, palette());
    QPalette excludePalette = m_excludeField->palette();
    excludePalette.setColor(QPalette::Text, red);
    m_excludeField->setPalette(excludePalette);
    const int iconSize =
        Icons::sizeFor(TextStyles::font(TextStyles::Style::body, m_scale), Icons::ImageScale::medium);
    m_clearButton->setIconSize(QSize(iconSize, iconSize));
    m_clearButton->setIcon(Icons::icon(QStringLiteral("xmark.circle.fill"), red, iconSize));
}

void SearchBarView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        updateColors();
    }
    QWidget::changeEvent(event);
}

} // namespace tivora

/*
 * Shows the saved searches as a flowing row of buttons followed by an add button, and opens the
 * editor sheet for adding and editing. The buttons are never updated in place: a change in the
 * settings or the scale runs rebuild, which replaces them all. A click writes the search into the
 * bound parameters and then calls the selection callback. Adding and editing first prepare a draft
 * in m_model, which the sheet then edits and its save callback stores.
 */
#include "search/ui/SavedSearchesView.h"

#include "search/ui/SavedSearchButton.h"
#include "search/ui/SavedSearchEditorView.h"
#include "settings/UserSettings.h"
#include "ui/Colors.h"
#include "ui/FlowLayout.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal flowSpacing = 4;
constexpr qreal sidePadding = 4;
constexpr qreal addButtonSide = 25;
constexpr qreal addIconFraction = 16.0 / 13.0;
constexpr qreal hintFraction = 11.0 / 13.0;

} // namespace

SavedSearchesView::SavedSearchesView(UserSettings* settings, SearchParamsBinding params,
                                     std::function<void()> onSearchSelected,
                                     SavedSearchEditorModel::OptionsLoader optionsLoader, QWidget* parent)
    : QWidget(parent)
    , m_model(nullptr)
    , m_params(std::move(params))
    , m_onSearchSelected(std::move(onSearchSelected))
    , m_optionsLoader(std::move(optionsLoader))
    , m_layout(new FlowLayout(4, 4, this))
    , m_addGroup(new QWidget(this))
    , m_addButton(new QToolButton(m_addGroup))
    , m_hint(new QLabel(tr("Save the current search.", "Helper text for empty saved searches"), m_addGroup)) {
    m_hint->setTextFormat(Qt::PlainText);
    m_addButton->setAutoRaise(true);
    m_addButton->setFocusPolicy(Qt::NoFocus);
    auto* groupLayout = new QHBoxLayout(m_addGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(m_addButton, 0, Qt::AlignVCenter);
    groupLayout->addWidget(m_hint, 0, Qt::AlignVCenter);
    m_addGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_addButton, &QToolButton::clicked, this, &SavedSearchesView::beginAdding);

    // Needs the group layout installed above, since it sets that layout's spacing. It also
    // replaces the spacing of 4 given to the flow layout.
    setContentScale(1.0);
    setSettings(settings);
}

// The sheet is a child of the top-level window, not of this bar, and its callback captures `this`.
// Deleting it here keeps it from outliving the bar.
SavedSearchesView::~SavedSearchesView() {
    if (m_editor) {
        delete m_editor.data();
    }
}

void SavedSearchesView::setSettings(UserSettings* settings) {
    // Drops the old connection first, so changes in the former settings no longer rebuild this
    // bar. Null settings are accepted and simply leave nothing connected.
    disconnect(m_settingsConnection);
    m_model.setSettings(settings);
    if (settings) {
        m_settingsConnection =
            connect(settings, &UserSettings::savedSearchesChanged, this, &SavedSearchesView::rebuild);
    }
    rebuild();
}

// Applies the scale to the lasting widgets and recreates the buttons, which take their scale only
// at construction. At 1.5 the add button's side is 25 * 1.5 = 37.5, rounded to 38.
void SavedSearchesView::setContentScale(qreal scale) {
    m_scale = scale;
    auto px = [scale](qreal points) {
        return qRound(points * scale);
    };
    m_layout->setSpacings(px(flowSpacing), px(flowSpacing));
    m_layout->setContentsMargins(px(sidePadding), 0, px(sidePadding), 0);
    m_addGroup->layout()->setSpacing(px(flowSpacing));
    m_hint->setFont(TextStyles::system(hintFraction, scale));
    m_addButton->setFixedSize(px(addButtonSide), px(addButtonSide));
    updateAddButton();
    rebuild();
}

void SavedSearchesView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The add symbol and the hint carry colours of the palette they were made with.
    if (event->type() == QEvent::PaletteChange) {
        // The saved-search buttons need no update here, as they look up their colours when they
        // paint.
        updateAddButton();
    }
}

void SavedSearchesView::updateAddButton() {
    const QColor secondary = Colors::color(Colors::Name::secondary, palette());
    const int side = Icons::sizeFor(TextStyles::system(addIconFraction, m_scale), Icons::ImageScale::large);
    m_addButton->setIconSize(QSize(side, side));
    m_addButton->setIcon(Icons::icon(QStringLiteral("plus.circle"), secondary, side));
    setTextColor(m_hint, secondary);
}

void SavedSearchesView::rebuild() {
    for (SavedSearchButton* button : std::as_const(m_buttons)) {
        m_layout->removeWidget(button);
        // Hidden at once, because the actual deletion waits for the event loop and the old button
        // would stay visible until then.
        button->hide();
        // Later: the rebuild may run inside this button's own click or context menu.
        button->deleteLater();
    }
    m_buttons.clear();
    // Taken out and added again after the loop, so the add button always follows the last search.
    m_layout->removeWidget(m_addGroup);

    const QList<SavedSearch> searches = m_model.savedSearches();
    for (const SavedSearch& search : searches) {
        auto* button = new SavedSearchButton(search, m_scale, this);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // Captures a copy of the search, as the list it comes from is local to this method.
        connect(button, &QAbstractButton::clicked, this, [this, search] { applySavedSearch(search); });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button](const QPoint& position) { showContextMenu(button, position); });
        m_layout->addWidget(button);
        // A child created after its parent became visible stays hidden until it is shown.
        button->show();
        m_buttons << button;
    }
    m_layout->addWidget(m_addGroup);
    // The hint appears only while nothing is saved. Its visibility is set before adjustSize,
    // because a hidden label takes no room in the group.
    m_hint->setVisible(searches.isEmpty());
    m_addGroup->adjustSize();
    updateGeometry();
}

void SavedSearchesView::applySavedSearch(const SavedSearch& search) {
    // The parameters are set before the callback runs, so whatever it starts already finds the new
    // criteria.
    m_params.set(SavedSearchesModel::applied(search, m_params.get()));
    m_onSearchSelected();
}

void SavedSearchesView::showContextMenu(SavedSearchButton* button, const QPoint& position) {
    // popup returns at once, and a rebuild may delete the button while the menu is open. The
    // actions therefore work on this copy.
    const SavedSearch search = button->savedSearch();
    const QColor primary = Colors::color(Colors::Name::primary, palette());
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Icons::icon(QStringLiteral("pencil"), primary),
                    tr("Edit", "Edit saved search context menu option"), this,
                    [this, search] { beginEditing(search); });
    menu->addAction(Icons::icon(QStringLiteral("trash"), Colors::color(Colors::Name::red, palette())),
                    tr("Delete", "Delete saved search context menu option"), this,
                    [this, search] { m_model.deleteSavedSearch(search); });
    menu->popup(button->mapToGlobal(position));
}

// The draft starts from the current search parameters and has to be ready before presentEditor
// reads it.
void SavedSearchesView::beginAdding() {
    m_model.beginAdding(m_params.get());
    presentEditor();
}

void SavedSearchesView::beginEditing(const SavedSearch& search) {
    m_model.beginEditing(search);
    presentEditor();
}

// Closes the sheet as Cancel does, without storing; does nothing when none is open.
void SavedSearchesView::closeEditor() {
    if (m_editor) {
        m_editor->reject();
    }
}

void SavedSearchesView::presentEditor() {
    if (m_editor) {
        m_editor->reject();
    }
    // A new sheet per presentation, over the bar's working copy.
    auto* editorModel = new SavedSearchEditorModel(m_model.draft(), m_optionsLoader);
    // The sheet owns editorModel from here on. Its parent is the top-level window, which it blocks
    // while open.
    auto* editor = new SavedSearchEditorView(
        editorModel, m_scale, [this] { m_model.saveDraft(); }, window());
    m_editor = editor;
    // A sheet that is no longer the current one must not close the state of its successor, hence
    // the comparison. Deletion is deferred because finished is emitted from inside the sheet's own
    // done.
    connect(editor, &QDialog::finished, this, [this, editor] {
        if (m_editor == editor) {
            m_model.closeSheet();
        }
        editor->deleteLater();
    });
    editor->open();
}

} // namespace tivora

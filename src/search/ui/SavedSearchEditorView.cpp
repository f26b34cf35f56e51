/*
 * Builds the saved-search sheet in code and keeps it in step with its model. User input goes from
 * each control to a setter of the model; the model's changed signal then runs refresh, which
 * writes the whole draft back to the controls. The controls therefore hold no state of their own
 * that counts. Save, Cancel and Escape all end in done, which dismisses the model before the
 * dialog closes; Save first hands over to the onSave callback.
 */
#include "search/ui/SavedSearchEditorView.h"

#include "search/SavedSearchEditorModel.h"
#include "search/ui/ColorSwatchButton.h"
#include "search/ui/IconChoiceButton.h"
#include "settings/SavedSearch.h"
#include "ui/Colors.h"
#include "ui/ControlContrast.h"
#include "ui/Divider.h"
#include "ui/DropdownField.h"
#include "ui/IconTextButton.h"
#include "ui/Metrics.h"
#include "ui/PanelMenu.h"
#include "ui/PlainLabel.h"
#include "ui/TextFieldPadding.h"
#include "ui/TextStyles.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal sheetWidth = 450;
constexpr qreal sheetHeight = 600;
constexpr qreal sectionSpacing = 20;
constexpr qreal sectionInnerSpacing = 8;
constexpr qreal gridRowSpacing = 10;
constexpr qreal swatchColumnWidth = 44;
constexpr qreal iconColumnWidth = 60;
constexpr qreal criteriaSpacing = 12;
constexpr qreal columnSpacing = 16;
constexpr qreal blockSpacing = 4;

// As many equal columns of at least `minimumWidth` as fit `width`, each cell centred in its column.
QGridLayout* adaptiveGrid(const QList<QWidget*>& cells, int width, int minimumWidth, int rowSpacing) {
    // The layout has no parent yet; the caller adds it to a section, which then owns it and places
    // the cells.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(rowSpacing);
    // Both limits guard the division: a minimum of 0 counts as 1, and a width below the minimum
    // still gives one column. A width of 400 with a minimum of 44 gives 9 columns, so the cell
    // with index 9 starts the second row.
    const int columns = std::max(1, width / std::max(1, minimumWidth));
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(cells[i], i / columns, i % columns, Qt::AlignCenter);
    }
    // Every column gets the same stretch and minimum, even one without a cell, so a few cells keep
    // the same column width as a full row.
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, minimumWidth);
    }
    return grid;
}

} // namespace

// Builds the header, the scrolling body and the connections in that order, and fills in the values
// last through refresh. The model must not be null, as it is read from the start. The local
// lambdas capture by reference and are used only while the constructor runs; those given to
// connections or menus capture `this` or copies.
SavedSearchEditorView::SavedSearchEditorView(SavedSearchEditorModel* model, qreal scale,
                                             std::function<void()> onSave, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_scale(scale)
    , m_onSave(std::move(onSave)) {
    auto px = [scale](qreal points) {
        return qRound(points * scale);
    };
    // Blocks input to the parent window only, not to the whole application.
    setWindowModality(Qt::WindowModal);
    setFixedSize(px(sheetWidth), px(sheetHeight));
    setWindowTitle(m_model->title());

    // Header: Cancel, the title, Save.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(px(Metrics::standardPadding), px(Metrics::standardPadding),
                               px(Metrics::standardPadding), px(Metrics::standardPadding));
    // Borderless text buttons; Save in the accent colour while it can save.
    IconTextButton::Look cancelLook;
    cancelLook.padding = QMargins(px(Metrics::compactSpacing), px(Metrics::smallSpacing),
                                  px(Metrics::compactSpacing), px(Metrics::smallSpacing));
    cancelLook.disabledTextColor = Colors::Name::secondary;
    // Copied after the padding and the disabled colour are set, so Save shares both and turns
    // secondary while it cannot save.
    IconTextButton::Look saveLook = cancelLook;
    saveLook.textColor = Colors::Name::accent;
    m_cancelButton = new IconTextButton(tr("Cancel", "Cancel button"), cancelLook, this);
    m_saveButton = new IconTextButton(tr("Save", "Save button"), saveLook, this);
    // Created empty; refresh sets the text from the model.
    m_title = plainLabel(QString(), TextStyles::font(TextStyles::Style::headline, scale), this);
    m_title->setAlignment(Qt::AlignCenter);
    for (IconTextButton* button : {m_cancelButton, m_saveButton}) {
        button->setFont(TextStyles::font(TextStyles::Style::body, scale));
    }
    header->addWidget(m_cancelButton);
    header->addStretch(1);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_saveButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QAbstractButton::clicked, this, &SavedSearchEditorView::save);

    // The scrolling body.
    auto* body = new QWidget;
    // The body has no parent until the scroll area takes it over below. Controls made with it as
    // parent scroll with it, while the header stays in place.
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, px(Metrics::standardPadding), 0, px(Metrics::standardPadding));
    bodyLayout->setSpacing(px(sectionSpacing));
    // Worked out from the fixed sheet width, because the widgets have no real size before the
    // first layout. Both grids derive their column count from it.
    const int contentWidth = px(sheetWidth) - 2 * px(Metrics::standardPadding);

    // Adds a titled block to the body and returns its layout for the caller to fill. Sections
    // appear in the order of these calls.
    auto section = [&](const QString& title) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(px(Metrics::standardPadding), 0, px(Metrics::standardPadding), 0);
        box->setSpacing(px(sectionInnerSpacing));
        box->addWidget(plainLabel(title, TextStyles::font(TextStyles::Style::headline, scale), body));
        bodyLayout->addLayout(box);
        return box;
    };

    QVBoxLayout* nameSection = section(tr("Search Name", "Search name field label"));
    m_nameField = new QLineEdit(body);
    m_nameField->setPlaceholderText(tr("Enter a name for this search", "Search name field placeholder"));
    m_nameField->setFont(TextStyles::font(TextStyles::Style::body, scale));
    ControlContrast::apply(m_nameField);
    TextFieldPadding::apply(m_nameField, px(TextFieldPadding::points));
    nameSection->addWidget(m_nameField);
    // textEdited fires for user input only, not for setText, so refresh can write to the field
    // without sending the text back to the model.
    connect(m_nameField, &QLineEdit::textEdited, m_model.get(), &SavedSearchEditorModel::setName);

    QVBoxLayout* colorSection = section(tr("Color", "Color selection field label"));
    // The same widgets are kept in two lists: adaptiveGrid needs plain QWidget pointers, and
    // refresh needs the real type to set the selection.
    QList<QWidget*> swatchCells;
    for (const SavedSearch::PaletteColor& entry : SavedSearch::availableColors()) {
        auto* swatch = new ColorSwatchButton(entry.name, QColor::fromRgba(entry.argb), scale, body);
        // The click only tells the model; the selection mark follows in refresh. The name is
        // captured by value because `entry` ends with its loop pass.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, name = entry.name] { m_model->setColorName(name); });
        m_swatches << swatch;
        swatchCells << swatch;
    }
    colorSection->addLayout(
        adaptiveGrid(swatchCells, contentWidth, px(swatchColumnWidth), px(gridRowSpacing)));

    QVBoxLayout* iconSection = section(tr("Icon", "Icon selection field label"));
    QList<QWidget*> iconCells;
    for (const SavedSearchEditorModel::IconChoice& icon : SavedSearchEditorModel::availableIcons()) {
        auto* cell = new IconChoiceButton(icon.name, icon.systemName, scale, body);
        connect(cell, &QAbstractButton::clicked, this,
                [this, systemName = icon.systemName] { m_model->setIconName(systemName); });
        m_iconCells << cell;
        iconCells << cell;
    }
    iconSection->addLayout(adaptiveGrid(iconCells, contentWidth, px(iconColumnWidth), px(gridRowSpacing)));

    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(px(Metrics::standardPadding), 0, px(Metrics::standardPadding), 0);
    dividerRow->addWidget(new Divider(body));
    bodyLayout->addLayout(dividerRow);

    auto* criteria = new QVBoxLayout;
    criteria->setSpacing(px(criteriaSpacing));
    auto* criteriaTitle = plainLabel(tr("Search Criteria", "Search criteria section title"),
                                     TextStyles::font(TextStyles::Style::headline, scale), body);
    criteriaTitle->setContentsMargins(px(Metrics::standardPadding), 0, px(Metrics::standardPadding), 0);
    criteria->addWidget(criteriaTitle);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(px(Metrics::standardPadding), 0, px(Metrics::standardPadding), 0);
    columns->setSpacing(px(columnSpacing));
    // Puts a small label above a control; the control keeps the body as its parent.
    auto block = [&](const QString& label, QWidget* control) {
        auto* box = new QVBoxLayout;
        box->setSpacing(px(blockSpacing));
        box->addWidget(plainLabel(label, TextStyles::font(TextStyles::Style::subheadline, scale), body));
        box->addWidget(control);
        return box;
    };
    // Makes the two criteria fields alike. The caller connects them, since each feeds a different
    // setter.
    auto field = [&](const QString& placeholder) {
        auto* edit = new QLineEdit(body);
        edit->setPlaceholderText(placeholder);
        edit->setFont(TextStyles::font(TextStyles::Style::body, scale));
        ControlContrast::apply(edit);
        TextFieldPadding::apply(edit, px(TextFieldPadding::points));
        return edit;
    };
    m_searchTextField = field(tr("Search text", "Search text field placeholder"));
    m_excludeTextField = field(tr("Exclude text", "Exclude text field placeholder"));
    connect(m_searchTextField, &QLineEdit::textEdited, m_model.get(), &SavedSearchEditorModel::setSearchText);
    connect(m_excludeTextField, &QLineEdit::textEdited, m_model.get(),
            &SavedSearchEditorModel::setExcludeText);
    // Has to exist before the two drop-downs, which are given a reference to it and share it.
    m_menu = std::make_unique<PanelMenu>();
    // The title is empty until refresh sets it. The callback asks the model whenever it is called,
    // so choices that were loaded later are found too.
    m_categoryMenu = new DropdownField(
        *m_menu, QString(), [this] { return m_model->categoryEntries(); }, body);
    m_subcategoryMenu = new DropdownField(
        *m_menu, QString(), [this] { return m_model->subcategoryEntries(); }, body);
    for (DropdownField* field : {m_categoryMenu, m_subcategoryMenu}) {
        field->setContentScale(scale);
        field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    auto* left = new QVBoxLayout;
    left->setSpacing(px(criteriaSpacing));
    left->addLayout(block(tr("Search Text", "Search text field label"), m_searchTextField));
    left->addLayout(block(tr("Category", "Category field label"), m_categoryMenu));
    auto* right = new QVBoxLayout;
    right->setSpacing(px(criteriaSpacing));
    right->addLayout(block(tr("Exclude Text", "Exclude text field label"), m_excludeTextField));
    right->addLayout(block(tr("Subcategory", "Subcategory field label"), m_subcategoryMenu));
    // Equal stretch gives both columns an equal claim to the width, so search text and exclude
    // text line up with category and subcategory below them.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    criteria->addLayout(columns);
    bodyLayout->addLayout(criteria);
    // Takes up spare height, so the sections stay together at the top when the body is shorter
    // than the view.
    bodyLayout->addStretch(1);

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setFocusPolicy(Qt::NoFocus); // a frame; the Tab stops are the fields in it
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the width of the view, which matters because there is no horizontal
    // scroll bar to reach anything beyond it.
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body here, after its layout is complete.
    scrollArea->setWidget(body);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(new Divider(this));
    // The only item with stretch: it gets all the height that the header and the divider leave.
    layout->addWidget(scrollArea, 1);

    // Connected only now because refresh uses every control without a null check. The call that
    // follows shows the draft as it stands at opening.
    connect(m_model.get(), &SavedSearchEditorModel::changed, this, &SavedSearchEditorView::refresh);
    refresh();
    // The sheet opens for the name: typing goes there at once.
    m_nameField->setFocus(Qt::OtherFocusReason);
}

// Defined here, where the model and the menu are complete types; the header only declares them,
// and unique_ptr cannot delete an incomplete type.
SavedSearchEditorView::~SavedSearchEditorView() = default;

// Brings every control up to date from the draft, without looking at what changed. It runs after
// each change the model reports, including each typed character, so it has to stay cheap and must
// not call the model's setters.
void SavedSearchEditorView::refresh() {
    const auto& draft = m_model->draft();
    m_title->setText(m_model->title());
    setWindowTitle(m_model->title());
    m_saveButton->setEnabled(m_model->canSave());
    // Edits arrive from these same fields: a field is set only when it differs, so the cursor stays.
    if (m_nameField->text() != draft.name) {
        m_nameField->setText(draft.name);
    }
    if (m_searchTextField->text() != draft.searchParams.searchText) {
        m_searchTextField->setText(draft.searchParams.searchText);
    }
    if (m_excludeTextField->text() != draft.searchParams.excludeText) {
        m_excludeTextField->setText(draft.searchParams.excludeText);
    }
    // The selection is worked out by name for each swatch, so the previous one is cleared in the
    // same pass. A draft colour that matches no swatch leaves none selected.
    for (ColorSwatchButton* swatch : std::as_const(m_swatches)) {
        swatch->setSelected(swatch->colorName() == draft.colorName);
    }
    for (IconChoiceButton* cell : std::as_const(m_iconCells)) {
        cell->setSelected(cell->systemName() == draft.iconName);
    }
    m_categoryMenu->setTitle(m_model->categoryTitle());
    m_subcategoryMenu->setTitle(m_model->subcategoryTitle());
}

// A dialog can be shown more than once, for example after being hidden. The flag is set before the
// load starts, so the options are requested once per sheet.
void SavedSearchEditorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        m_model->loadDropdownOptions();
    }
}

void SavedSearchEditorView::keyPressEvent(QKeyEvent* event) {
    // Return and Enter do nothing here (QDialog would press a default button); Escape still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QLineEdit passes Return on to its parent after handling it, so the key arrives here from
        // the fields too. Accepting it stops it from travelling further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Checks canSave again, so the rule does not rest on the button being disabled. The callback runs
// before accept, because accept leads to done, which dismisses the model. Without a callback the
// sheet just closes.
void SavedSearchEditorView::save() {
    if (!m_model->canSave()) {
        return;
    }
    if (m_onSave) {
        m_onSave();
    }
    accept();
}

// accept and reject both pass through here, so this one place covers every way of closing the
// sheet.
void SavedSearchEditorView::done(int result) {
    // A load that answers after the sheet closed changes nothing.
    m_model->dismiss();
    QDialog::done(result);
}

} // namespace tivora

#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace tivora {

class ColorSwatchButton;
class IconChoiceButton;
class IconTextButton;
class DropdownField;
class PanelMenu;
class SavedSearchEditorModel;

// The sheet in which a saved search is named and given its colour, icon and criteria. It edits the
// saved-search bar's working copy through its model; Save (enabled for any non-empty name) stores it
// through `onSave` and closes the sheet, Cancel and Escape close it without storing.
//
// No button is a default button and Return in a field does nothing: a half-typed name is never saved
// by accident. One sheet per presentation; it loads the menus' choices when it is shown.
class SavedSearchEditorView : public QDialog {
    Q_OBJECT

public:
    // Takes ownership of `model`.
    SavedSearchEditorView(SavedSearchEditorModel* model, qreal scale, std::function<void()> onSave,
                          QWidget* parent = nullptr);
    ~SavedSearchEditorView() override;

    SavedSearchEditorModel& model() const { return *m_model; }
    QLabel* titleLabel() const { return m_title; }
    IconTextButton* saveButton() const { return m_saveButton; }
    IconTextButton* cancelButton() const { return m_cancelButton; }
    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* searchTextField() const { return m_searchTextField; }
    QLineEdit* excludeTextField() const { return m_excludeTextField; }
    DropdownField* categoryMenu() const { return m_categoryMenu; }
    DropdownField* subcategoryMenu() const { return m_subcategoryMenu; }
    const QList<ColorSwatchButton*>& swatches() const { return m_swatches; }
    const QList<IconChoiceButton*>& iconCells() const { return m_iconCells; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void save();

    std::unique_ptr<SavedSearchEditorModel> m_model;
    // The sheet's own drop-down menus (the sheet is a window of its own).
    std::unique_ptr<PanelMenu> m_menu;
    qreal m_scale;
    std::function<void()> m_onSave;
    bool m_loaded = false;
    QLabel* m_title = nullptr;
    IconTextButton* m_cancelButton = nullptr;
    IconTextButton* m_saveButton = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_searchTextField = nullptr;
    QLineEdit* m_excludeTextField = nullptr;
    DropdownField* m_categoryMenu = nullptr;
    DropdownField* m_subcategoryMenu = nullptr;
    QList<ColorSwatchButton*> m_swatches;
    QList<IconChoiceButton*> m_iconCells;
};

} // namespace tivora

#pragma once

#include "search/SavedSearchEditorModel.h"
#include "search/SavedSearchesModel.h"
#include "search/SearchParamsBinding.h"
#include "search/ui/SavedSearchEditorView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace tivora {

class FlowLayout;
class SavedSearchButton;
class UserSettings;

// The top row of the search screen: one coloured button per saved search of the user, then an add
// button (with a hint while there are none), wrapping over as many lines as needed. A click applies
// the saved search and searches; the context menu edits or deletes it; the add button opens the
// editor pre-filled from the current search. Every change is stored at once through the settings.
class SavedSearchesView : public QWidget {
    Q_OBJECT

public:
    SavedSearchesView(UserSettings* settings, SearchParamsBinding params,
                      std::function<void()> onSearchSelected,
                      SavedSearchEditorModel::OptionsLoader optionsLoader, QWidget* parent = nullptr);
    ~SavedSearchesView() override;

    void setSettings(UserSettings* settings);
    void setContentScale(qreal scale);

    SavedSearchesModel& model() { return m_model; }
    const QList<SavedSearchButton*>& buttons() const { return m_buttons; }
    QToolButton* addButton() const { return m_addButton; }
    QLabel* hintLabel() const { return m_hint; }
    // The open editor sheet, or null.
    SavedSearchEditorView* editor() const { return m_editor; }
    // Closes the open editor sheet, if any, as its Cancel would: nothing is saved.
    void closeEditor();

    void beginAdding();
    void beginEditing(const SavedSearch& search);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void applySavedSearch(const SavedSearch& search);
    void showContextMenu(SavedSearchButton* button, const QPoint& position);
    void presentEditor();
    void updateAddButton();

    SavedSearchesModel m_model;
    SearchParamsBinding m_params;
    std::function<void()> m_onSearchSelected;
    SavedSearchEditorModel::OptionsLoader m_optionsLoader;
    QMetaObject::Connection m_settingsConnection;
    qreal m_scale = 1.0;
    FlowLayout* m_layout;
    QList<SavedSearchButton*> m_buttons;
    QWidget* m_addGroup;
    QToolButton* m_addButton;
    QLabel* m_hint;
    QPointer<SavedSearchEditorView> m_editor;
};

} // namespace tivora

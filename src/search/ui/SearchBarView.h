#pragma once

#include "search/SearchParamsBinding.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tivora {

class NotificationCenter;

// The row in which the user types: the search field, the exclude field (red text), the Search button
// and the clear button. The bar owns no search logic: it edits the search and exclude texts of the
// search view's parameters and reports three events.
//
// Return in the search field searches; Return in the exclude field only filters the products already
// found again. These two are the screen's only Returns that search: a Return elsewhere belongs to what
// has the keyboard (a focused button presses itself). Every edit of the exclude text filters again
// once. Both fields give up the keyboard on "ResignTextFieldFocus".
class SearchBarView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onSearch;             // a new search
        std::function<void()> onClear;              // clears the fields and searches again
        std::function<void()> onExcludeTextChanged; // filters the fetched products again
    };

    SearchBarView(NotificationCenter& notifications, SearchParamsBinding params, Actions actions,
                  QWidget* parent = nullptr);

    // Shows the parameters' texts again (after a change from elsewhere); a field's cursor and
    // selection are kept when its text has not changed.
    void refresh();
    void setContentScale(qreal scale);
    // The search field takes the keyboard, its whole text selected.
    void focusSearchField();
    // Where the search field has the keyboard (or takes it once its window is active), its whole text is
    // selected.
    void selectSearchTextIfFocused();

    QLineEdit* searchField() const { return m_searchField; }
    QLineEdit* excludeField() const { return m_excludeField; }
    QPushButton* searchButton() const { return m_searchButton; }
    QToolButton* clearButton() const { return m_clearButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyScale();
    void updateColors();

    SearchParamsBinding m_params;
    Actions m_actions;
    qreal m_scale = 1.0;
    QLineEdit* m_searchField;
    QLineEdit* m_excludeField;
    QPushButton* m_searchButton;
    QToolButton* m_clearButton;
};

} // namespace tivora

#pragma once

#include "search/TivoraViewModel.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace tivora {

class FilterOptionsView;
class PanelMenu;
class SavedSearchesView;
class SearchBarView;

// The search view of the signed-in panel. It owns the screen's model (`TivoraViewModel`) and lays out,
// top to bottom, the saved-search bar, the search bar and the filter bar (the header), then the result
// list. Each child shows the model's state, re-read whenever the model announces a change, and calls
// the model's operations. It also shows the export's save dialog when the model asks for it. Main
// thread only.
class TivoraView : public QWidget {
    Q_OBJECT

public:
    // Shows the save dialog above `window` and writes the CSV file; the export ends unwritten once
    // `session` is gone.
    using Exporter = std::function<void(QWidget* window, const QList<Product>&,
                                        const QHash<QString, QStringList>&, QObject* session)>;

    // Takes ownership of `model`. The drop-downs open in `menu`, the application's one drop-down menu.
    // Without an exporter the application's CSV export dialog is used.
    TivoraView(TivoraViewModel* model, PanelMenu& menu, QWidget* parent = nullptr);
    TivoraView(TivoraViewModel* model, PanelMenu& menu, Exporter exporter, QWidget* parent = nullptr);
    // With a drop-down menu of the view's own (tests, and views outside the panel).
    explicit TivoraView(TivoraViewModel* model, QWidget* parent = nullptr);
    TivoraView(TivoraViewModel* model, Exporter exporter, QWidget* parent = nullptr);
    ~TivoraView() override;

    TivoraViewModel& model() const { return *m_model; }
    PanelMenu& panelMenu() const { return *m_menu; }

    SavedSearchesView* savedSearchesView() const { return m_savedSearches; }
    SearchBarView* searchBarView() const { return m_searchBar; }
    FilterOptionsView* filterOptionsView() const { return m_filterBar; }
    // Puts the result list under the header, in the room left below it; replaces an earlier one.
    void setResultList(QWidget* list);
    QWidget* resultList() const { return m_resultList; }

    // Gives the search field the keyboard with its text selected, so typing replaces the last search.
    void focusSearchField();

    // The subcategories of the current result, worked out once per result.
    QStringList availableSubcategories();

    // The signed-in session has ended: the export's save dialog or alert and the saved-search editor
    // close, and an export not yet written (also one whose dialog has yet to open) writes nothing.
    void endSession();

private:
    void build();
    void applyPaddings();
    void refreshChildren();
    void showExport(const QList<Product>& products, const QHash<QString, QStringList>& tags);

    TivoraViewModel* m_model;
    std::unique_ptr<PanelMenu> m_ownedMenu;
    PanelMenu* m_menu;
    Exporter m_exporter;
    SavedSearchesView* m_savedSearches = nullptr;
    SearchBarView* m_searchBar = nullptr;
    FilterOptionsView* m_filterBar = nullptr;
    QWidget* m_resultList = nullptr;
    QVBoxLayout* m_headerLayout = nullptr;
    QVBoxLayout* m_resultListBox = nullptr;
    QVBoxLayout* m_savedSearchesBox = nullptr;
    QVBoxLayout* m_searchBarBox = nullptr;
    std::array<QVBoxLayout*, 2> m_dividerBoxes{};
    std::optional<QStringList> m_availableSubcategories;
    // What of this screen belongs to the signed-in session (exports under way); replaced when it ends.
    QObject* m_session = nullptr;
};

} // namespace tivora

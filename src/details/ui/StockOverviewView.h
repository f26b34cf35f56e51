#pragma once

#include "details/SerialNumbersState.h"
#include "details/StockOverviewState.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tivora {

class ActivityIndicator;
class SerialNumbersView;
class StockHeaderRow;
class StockRowsWidget;

// One product's stock in every warehouse, laid over the search screen: a Back button, the product's
// header, a status line and the sortable "Stock by Warehouse" table, plus the staged distributor
// section and serial-number page. The logic lives in StockOverviewState; this widget draws it. The
// load starts when the screen is first shown; Back calls the dismiss action and nothing else closes it.
class StockOverviewView : public QWidget {
    Q_OBJECT

public:
    StockOverviewView(Product product, QString tenant, std::function<void()> dismissAction,
                      StockOverviewState::Services services, SerialNumbersState::Source serialSource,
                      QWidget* parent = nullptr);
    ~StockOverviewView() override;

    StockOverviewState& state() { return m_state; }

    // The rows the screen keeps in sight below its header, however short the panel.
    static constexpr int leastRows = 3;
    // The least height: Back, the product's header, and the table's title and column heads above a few
    // rows, which scroll. It counts the rows' parts in every state, so that the panel's form stays while
    // they come.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildContent();
    QWidget* buildHeader();
    QWidget* buildStatusLine();
    QWidget* buildTable();
    void buildDistributorSection();
    // Turns the toggle's chevron and shows or hides the distributor list, fading it in or out.
    void showDistributorDetails(bool shown, bool animated);
    void refresh();
    void refreshSerialPage();

    StockOverviewState m_state;
    std::function<void()> m_dismissAction;
    SerialNumbersState::Source m_serialSource;
    bool m_loaded = false;

    QVBoxLayout* m_outer = nullptr;
    QWidget* m_content = nullptr;
    QLayout* m_topBar = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_tableTitle = nullptr;
    QLabel* m_category = nullptr;
    QLabel* m_subcategory = nullptr;
    QWidget* m_categoryLine = nullptr;
    QWidget* m_statusLine = nullptr;
    QWidget* m_loadingLine = nullptr;
    QWidget* m_errorLine = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_emptyLine = nullptr;
    QWidget* m_table = nullptr;
    StockHeaderRow* m_headerRow = nullptr;
    StockRowsWidget* m_rows = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_distributorSection = nullptr;
    // What the section was built from; a toggle of its details rebuilds nothing.
    std::optional<QList<DistributorStockLevel>> m_builtDistributorStock;
    QPointer<QToolButton> m_distributorToggle;
    QPointer<QWidget> m_distributorList;
    QVBoxLayout* m_contentColumn = nullptr;
    QPointer<SerialNumbersView> m_serialPage;
};

} // namespace tivora

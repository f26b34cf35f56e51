#pragma once

#include "details/DistributorStockPopoverState.h"
#include "details/StockPopoverState.h"
#include "financing/FinancingCalculationResult.h"
#include "search/MpnCopyState.h"
#include "search/ProductListColumns.h"
#include "search/ProductListInputs.h"
#include "search/ui/ProductRowView.h"
#include "ui/AnchoredPopover.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QListView;
class QStackedLayout;

namespace tivora {

class AnchoredPopover;
class DistributorHoverView;
class FinancingColumnView;
class NotificationCenter;
class ProductListDelegate;
class ProductListHeader;
class StockHoverView;
class TivoraViewModel;

// The result list under the filter bar: a loading indicator, an error, "no products", the welcome
// logo, or the table of results (a column header over a list view of the search's flat list with one
// painting delegate; no widget per row). Rows are painted by ProductRowView; the pointer and clicks go
// through the same row layout: a click on the MPN copies it, resting on the stock cell opens the stock
// popover and a click on it posts "ShowStockDetails", the financing and distributor cells open their
// popovers, and the name, price and purchase price offer "Copy" in a context menu (painted text cannot
// be selected). Main thread only.
class ProductListView : public QWidget {
    Q_OBJECT
public:
    using Column = ProductListColumns::Column;
    // The content of the accessories popover for a product's category; none in this version.
    using AccessoriesPopoverFactory =
        std::function<QWidget*(const QString& tenant, const QString& parentCategory,
                               const QString& subCategory, const QString& warehouse)>;

    explicit ProductListView(NotificationCenter& notifications, QWidget* parent = nullptr);
    ~ProductListView() override;

    // Wires the list to the search screen's model: its results, products, state, financing and
    // settings, kept current through the model's signals.
    void bind(TivoraViewModel& model, StockPopoverState::Services stockServices,
              DistributorStockPopoverState::DistributorStock distributorStock);

    // The flat list as a model with SearchResultModel's roles, and the products its lines refer to.
    void setResults(QAbstractItemModel* results, std::function<const Product*(int position)> productAt);
    void setInputs(const ProductListInputs& inputs);
    const ProductListInputs& inputs() const { return m_inputs; }
    void setFinancingOptions(const QHash<QString, FinancingCalculationResult>& options);
    void setOnCalculateFinancing(std::function<void(const QString& mpn)> calculate);
    void setStockServices(StockPopoverState::Services services) { m_stockServices = std::move(services); }
    void setDistributorStock(DistributorStockPopoverState::DistributorStock source) {
        m_distributorStock = std::move(source);
    }
    void setAccessoriesPopover(AccessoriesPopoverFactory factory) {
        m_accessoriesPopover = std::move(factory);
    }

    ProductListInputs::Content content() const;
    QListView* table() const { return m_table; }
    ProductListHeader* header() const { return m_header; }
    const ProductListColumns& columns() const { return m_columns; }
    const ProductRowView::Style& rowStyle() const;
    MpnCopyState& copyState() const { return *m_copyState; }
    const std::optional<QString>& accessoriesPopoverProductMPN() const { return m_accessoriesMpn; }
    // The cell's rectangle in the table's viewport, for a row of the model; empty when not shown.
    QRect cellRect(int row, Column cell) const;
    // The hover state of a line's stock cell (null until the pointer first reached it).
    StockHoverView* stockCell(const QString& lineId) const { return m_stockCells.value(lineId); }
    FinancingColumnView* financingCell(const QString& lineId, int period) const;
    DistributorHoverView* distributorCell(const QString& lineId) const {
        return m_distributorCells.value(lineId);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ProductListDelegate;

    struct Line {
        int row = -1;
        QString id;
        const Product* product = nullptr;
        ProductRowTexts texts;
    };
    struct HoverTarget {
        QPersistentModelIndex index;
        QString lineId;
        Column cell;
        bool operator==(const HoverTarget& other) const {
            return lineId == other.lineId && cell == other.cell;
        }
    };

    std::optional<Line> productLine(const QModelIndex& index) const;
    ProductRowView::Row rowOf(const Line& line) const;
    std::optional<HoverTarget> targetAt(const QPoint& viewportPos) const;
    void updateHover(const QPoint& viewportPos);
    void setHover(const std::optional<HoverTarget>& target);
    void sendHover(const HoverTarget& target, bool hovering);
    AnchoredPopover::Anchor anchorFor(const QPersistentModelIndex& index, Column cell);
    void handleClick(const QPoint& viewportPos);
    void showCopyMenu(const QPoint& viewportPos, const QPoint& globalPos);
    void toggleAccessories(const Line& line, const QPersistentModelIndex& index);
    void resultsReset();
    void refreshContent();
    void relayoutColumns();
    void scheduleFinancingRequests();
    void requestVisibleFinancing();
    void forgetCells();
    // Drops the financing cells of the products for which `stale` holds (their breakdown closes); a
    // cell the pointer rests on is made again from the current values.
    void dropFinancingCells(const std::function<bool(const QString& mpn)>& stale);
    // Colours of the message texts, the error symbol and the welcome logo for the current palette.
    void applyAppearance();
    const FinancingCalculationResult* financingFor(const QString& mpn) const;

    NotificationCenter& m_notifications;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorText = nullptr;
    QLabel* m_errorIcon = nullptr;
    QWidget* m_emptyPage = nullptr;
    QLabel* m_noProducts = nullptr;
    QWidget* m_welcome = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_tablePage = nullptr;
    ProductListHeader* m_header = nullptr;
    QListView* m_table = nullptr;
    ProductListDelegate* m_delegate = nullptr;

    QPointer<QAbstractItemModel> m_results;
    std::function<const Product*(int)> m_productAt;
    ProductListInputs m_inputs;
    QHash<QString, FinancingCalculationResult> m_financingOptions;
    std::function<void(const QString&)> m_calculateFinancing;
    StockPopoverState::Services m_stockServices;
    DistributorStockPopoverState::DistributorStock m_distributorStock;
    AccessoriesPopoverFactory m_accessoriesPopover;

    ProductListColumns m_columns;
    mutable std::unique_ptr<ProductRowView::Style> m_style;
    MpnCopyState* m_copyState;
    std::optional<QString> m_accessoriesMpn;
    QPointer<AnchoredPopover> m_accessoriesPopoverWindow;
    // The product whose accessories popover closed last by itself, and when.
    struct {
        QString mpn;
        QElapsedTimer at;
    } m_accessoriesClosed;
    std::optional<HoverTarget> m_hover;
    QHash<QString, StockHoverView*> m_stockCells;
    QHash<QString, DistributorHoverView*> m_distributorCells;
    // A financing cell copies its term and calculation when it is made, so it is dropped whenever
    // they may have changed.
    struct FinancingCell {
        QString mpn;
        FinancingColumnView* view = nullptr;
    };
    QHash<QString, FinancingCell> m_financingCells;
    QSet<QString> m_financingRequested;
    bool m_financingRequestQueued = false;
    // A visible search started: its result goes in at the top of the list.
    bool m_newSearch = false;
    QList<QMetaObject::Connection> m_bindings;
};

} // namespace tivora

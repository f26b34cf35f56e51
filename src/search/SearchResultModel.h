#pragma once

#include "search/SearchPipeline.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>

namespace tivora {

// The result list's rows as a list model: one row per line of the search pipeline's flat list, with
// the texts the row shows. The pipeline's owner brackets every change of the flat list with
// `beginRebuild`/`endRebuild`, which resets the model (brackets may nest; the outermost pair counts), and
// calls `pricesChanged` when only the price texts were made again. Main thread only.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // ListItem::ItemType as an int.
        kindRole = Qt::UserRole + 1,
        // "subcat_N", "spec_N" or "prod_<mpn>_N": unique within one list.
        idRole,
        // The product's position in the search result; -1 for headers.
        productPositionRole,
        // Header text; empty for product rows.
        titleRole,
        nameRole,
        mpnRole,
        priceTextRole,
        stockTextRole,
        // QStringList of the product's tags.
        tagsRole,
    };
    Q_ENUM(Role)

    explicit SearchResultModel(const SearchPipeline& pipeline, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Qt::DisplayRole is the header's title or the product's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void beginRebuild();
    void endRebuild();
    void pricesChanged();

private:
    const SearchPipeline& m_pipeline;
    int m_rebuildDepth = 0;
};

} // namespace tivora

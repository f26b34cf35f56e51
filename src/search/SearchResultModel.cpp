/*
 * Shows the pipeline's flat list as rows without keeping a copy: `data` reads the line, its
 * product and the cached texts at the moment of the call. Because of that, the flat list must
 * change only between `beginRebuild` and `endRebuild`, so that views drop their old indexes. New
 * price texts on unchanged rows need only `pricesChanged`.
 */
#include "search/SearchResultModel.h"

namespace tivora {

// The pipeline is kept by reference and must outlive the model.
SearchResultModel::SearchResultModel(const SearchPipeline& pipeline, QObject* parent)
    : QAbstractListModel(parent)
    , m_pipeline(pipeline) {}

// Rows have no children, so any valid parent answers 0.
int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_pipeline.flattenedListItems().size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    // A row beyond the list, or an index of another model, gets an empty value instead of reading
    // outside the vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const ListItem& line = m_pipeline.flattenedListItems()[size_t(index.row())];
    // A product line whose position is outside the result would be a stale list; it shows nothing.
    const bool hasProduct = line.isProduct() && line.productIndex >= 0 &&
                            size_t(line.productIndex) < m_pipeline.products().size();
    // Only the kind needs no product. With 5 products, a line pointing at position 5 still answers
    // `kindRole` and is empty for every other role.
    if (line.isProduct() && !hasProduct) {
        return role == kindRole ? QVariant(int(line.type)) : QVariant();
    }
    // These roles are answered for headers and products alike.
    switch (role) {
    case kindRole:
        return int(line.type);
    case idRole:
        return line.id(m_pipeline.products());
    case productPositionRole:
        return hasProduct ? line.productIndex : -1;
    case titleRole:
        return line.title;
    default:
        break;
    }
    // Headers end here: they show their title and have no value for the product roles.
    if (!hasProduct) {
        return role == Qt::DisplayRole ? QVariant(line.title) : QVariant();
    }
    const Product& product = m_pipeline.products()[size_t(line.productIndex)];
    switch (role) {
    case Qt::DisplayRole:
    case nameRole:
        return product.name;
    case mpnRole:
        return product.mpn;
    case priceTextRole:
        return m_pipeline.texts().priceText(line.productIndex);
    case stockTextRole:
        return m_pipeline.texts().stockText(line.productIndex);
    case tagsRole:
        return m_pipeline.texts().tags(line.productIndex);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(kindRole, "kind");
    names.insert(idRole, "id");
    names.insert(productPositionRole, "productPosition");
    names.insert(titleRole, "title");
    names.insert(nameRole, "name");
    names.insert(mpnRole, "mpn");
    names.insert(priceTextRole, "priceText");
    names.insert(stockTextRole, "stockText");
    names.insert(tagsRole, "tags");
    return names;
}

// Must be called before the flat list changes. Nested calls take the depth from 0 to 1 to 2 and
// back; the reset begins on leaving 0 and ends on returning to it.
void SearchResultModel::beginRebuild() {
    if (m_rebuildDepth++ == 0) {
        beginResetModel();
    }
}

void SearchResultModel::endRebuild() {
    Q_ASSERT(m_rebuildDepth > 0);
    if (--m_rebuildDepth == 0) {
        endResetModel();
    }
}

void SearchResultModel::pricesChanged() {
    // During a rebuild the reset makes views read everything again, and an empty list has no first
    // or last row to name.
    if (m_rebuildDepth > 0 || rowCount() == 0) {
        return;
    }
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {priceTextRole});
}

} // namespace tivora

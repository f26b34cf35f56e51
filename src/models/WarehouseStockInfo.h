#pragma once

#include <QString>
#include <QUuid>

namespace tivora {

// One location's figures in the stock popover. `id` is made fresh for every row built, so two builds
// of the same figures never share identities.
struct WarehouseStockInfo {
    QUuid id;
    QString warehouse;
    double stock = 0;
    double order = 0;
};

} // namespace tivora

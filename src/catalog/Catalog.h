#pragma once

#include "catalog/StockMap.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tivora {

// The catalogue document as the backend sends it: stock locations, product groups, item classes and
// items with prices and stock per location. A plain value; only the decoder builds one and only the
// index reads its contents.
struct Catalog {
    struct Location {
        QString code; // key of the location in every item's stock map
        QString name; // shown to users; the value of the warehouse filter
    };

    struct Group {
        QString code;
        QString name; // becomes the category of the group's products
    };

    struct ItemClass {
        QString code;
        QString name;
        QString type; // "APPLE" and "EXTRA" decide subcategories; other types are carried only
    };

    struct Item {
        QString code; // the product's mpn and the key of every look-up by code
        QString name;
        QString group;    // code of the item's group
        double price = 0; // net sales price; 0 means no price
        std::optional<double> cost;
        std::optional<double> lastCost;
        QString supplier;
        QString type;
        QStringList classes; // class codes in the item's own order
        StockMap stock;
    };

    std::int64_t version = 0;
    QString generated;
    std::vector<Location> locations;
    std::vector<Group> groups;
    std::vector<ItemClass> classes;
    std::vector<Item> items;
};

} // namespace tivora

#pragma once

#include <string>

namespace tivora::test {

// A small catalogue as the backend sends it: two warehouses, APPLE and EXTRA classes, an end-of-life
// item, an item without subcategory, one without price and two items sharing a code.
inline const std::string kSearchCatalogue = R"({
  "version": 1, "generated": "2026-12-01T10:00:00.000Z",
  "locations": [{"code": "L1", "name": "Lund"}, {"code": "L2", "name": "Malmö"}],
  "groups": [{"code": "100", "name": "Phones"}, {"code": "200", "name": "Accessories"}],
  "classes": [{"code": "IP15", "name": "iPhone 15", "type": "APPLE"},
              {"code": "IP16", "name": "iPhone 16", "type": "APPLE"},
              {"code": "CAS", "name": "Cases", "type": "EXTRA"}],
  "items": [
    {"code": "MTP03", "name": "iPhone 15 128GB Black", "group": "100", "price": 7990.9, "supplier": "APPLE",
     "type": "STOCK", "classes": ["IP15", "SLUTL"], "stock": {"L1": [3, 1, 0], "L2": [2, 0, 0]}},
    {"code": "MTP43", "name": "iPhone 15 256GB Blue", "group": "100", "price": 8990, "supplier": "APPLE",
     "type": "STOCK", "classes": ["IP15"], "stock": {"L1": [0, 0, 2]}},
    {"code": "MYE73", "name": "iPhone 16 128GB White", "group": "100", "price": 9990, "supplier": "APPLE",
     "type": "STOCK", "classes": ["IP16"], "stock": {"L1": [5, 0, 0], "L2": [1, 0, 0]}},
    {"code": "CASE15", "name": "Silicone Case iPhone 15", "group": "200", "price": 399, "supplier": "X",
     "type": "STOCK", "classes": ["CAS"], "stock": {"L1": [10, 0, 0]}},
    {"code": "STAND", "name": "Showcase Stand", "group": "200", "price": 0, "supplier": "X",
     "type": "STOCK", "classes": [], "stock": {"L2": [1, 0, 0]}},
    {"code": "CASE15", "name": "Leather Case iPhone 15", "group": "200", "price": 599, "supplier": "X",
     "type": "STOCK", "classes": ["CAS"], "stock": {"L1": [0, 1, 0]}}
  ]
})";

} // namespace tivora::test

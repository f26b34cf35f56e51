#pragma once

#include <QStringList>

namespace tivora {

// The choices of the search screen's drop-downs; all empty until they are loaded.
struct DropdownOptions {
    QStringList parentCategories;
    QStringList subCategories;
    QStringList warehouses; // location names

    bool operator==(const DropdownOptions&) const = default;
};

} // namespace tivora

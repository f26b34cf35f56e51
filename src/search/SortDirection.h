#pragma once

#include <QString>

namespace tivora {

// The price sort of the search view; `none` keeps the grouped layout.
enum class SortDirection { none, ascending, descending };

// The case name, as log lines print it.
inline QString sortDirectionName(SortDirection direction) {
    switch (direction) {
    case SortDirection::ascending:
        return QStringLiteral("ascending");
    case SortDirection::descending:
        return QStringLiteral("descending");
    case SortDirection::none:
        break;
    }
    return QStringLiteral("none");
}

// none → ascending → descending → none.
inline SortDirection nextSortDirection(SortDirection direction) {
    switch (direction) {
    case SortDirection::none:
        return SortDirection::ascending;
    case SortDirection::ascending:
        return SortDirection::descending;
    case SortDirection::descending:
        break;
    }
    return SortDirection::none;
}

} // namespace tivora

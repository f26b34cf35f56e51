#pragma once

#include <QString>
#include <array>

namespace tivora {

// The main content's tabs. The bar itself is never shown and nothing selects the service-price tab, so
// the search tab is the only content; the type still names which tab content is shown.
class TabBar {
public:
    enum class TabItem { tivora, servicePricing };

    static constexpr std::array<TabItem, 2> items{TabItem::tivora, TabItem::servicePricing};

    static QString title(TabItem item);
    static QString iconName(TabItem item);
};

} // namespace tivora

/*
 * Maps each tab to its translated title and its symbol name through switches without a default, so
 * the compiler can warn about an unhandled tab, while a value outside the enumeration yields an
 * empty string.
 */
#include "search/TabBar.h"

#include <QCoreApplication>

namespace tivora {

QString TabBar::title(TabItem item) {
    switch (item) {
    case TabItem::tivora:
        return QCoreApplication::translate("TabBarView", "Tivora", "Tab title for tivora");
    case TabItem::servicePricing:
        return QCoreApplication::translate("TabBarView", "Service Pricing", "Tab title for service pricing");
    }
    return {};
}

QString TabBar::iconName(TabItem item) {
    switch (item) {
    case TabItem::tivora:
        return QStringLiteral("magnifyingglass");
    case TabItem::servicePricing:
        return QStringLiteral("wrench.and.screwdriver.fill");
    }
    return {};
}

} // namespace tivora

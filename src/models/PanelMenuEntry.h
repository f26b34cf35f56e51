#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tivora {

// One line of a drop-down menu: an item (title, checkmark, action run once the menu has closed) or a
// divider. An item without an action is inert: it is shown but cannot be chosen (a "Loading..." line).
struct PanelMenuEntry {
    enum class Kind { item, divider };

    Kind kind = Kind::divider;
    QString title;
    bool selected = false;
    std::function<void()> action;

    static PanelMenuEntry item(QString title, bool selected, std::function<void()> action) {
        return {Kind::item, std::move(title), selected, std::move(action)};
    }
    static PanelMenuEntry divider() { return {}; }

    bool isDivider() const { return kind == Kind::divider; }
    bool isEnabled() const { return kind == Kind::item && bool(action); }
};

using PanelMenuEntries = QList<PanelMenuEntry>;

} // namespace tivora

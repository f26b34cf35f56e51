#pragma once

#include "ui/DropdownField.h"
#include "ui/PanelMenuList.h"
#include "ui/PanelMenuWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace tivora::test {

// Works a drop-down field as a user does, through clicks on the field's window and on the menu window
// (widget tests only).
class DropdownDriver {
public:
    // The visible menu window, or null.
    static PanelMenuWindow* openMenu() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<PanelMenuWindow*>(widget); window && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    // Clicks `field` until its menu is open (right after a choice the field ignores a click on itself
    // for a moment, so the click that closed its menu does not reopen it; a user's next click comes
    // later). Null when it does not open.
    static PanelMenuWindow* open(DropdownField* field) {
        QWidget* top = field->window();
        PanelMenuWindow* menu = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] {
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                                  field->mapTo(top, field->rect().center()));
                menu = openMenu();
                return menu != nullptr;
            },
            2000);
        return opened ? menu : nullptr;
    }

    // The menu's rows as shown: "✓" before a checked title, "—" for a divider.
    static QStringList rows(PanelMenuWindow* menu) {
        QStringList texts;
        for (const PanelMenuEntry& entry : menu->list()->entries()) {
            texts << (entry.isDivider() ? QStringLiteral("—")
                                        : (entry.selected ? QStringLiteral("✓") : QString()) + entry.title);
        }
        return texts;
    }

    // Clicks the row titled `title`; false when there is none or the menu stays open.
    static bool choose(PanelMenuWindow* menu, const QString& title) {
        PanelMenuList* list = menu->list();
        for (int i = 0; i < list->entries().size(); ++i) {
            if (list->entries().at(i).title == title) {
                const QPoint at = list->mapTo(menu, list->entryRect(i).center());
                const QPointer<PanelMenuWindow> guard(menu); // the choice closes and deletes the menu
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
                return QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, 2000);
            }
        }
        return false;
    }
};

} // namespace tivora::test

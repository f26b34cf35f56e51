#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace tivora {

class PanelMenuList;

// What screen readers see of an open drop-down menu. The rows are painted, not widgets, so each item
// row gets an interface of its own: a button named by its title, checked when it is the selected
// entry, dimmed when inert, whose default action picks the entry as a click would. Dividers are left
// out. Main thread only.
class PanelMenuListAccessible : public QAccessibleWidget {
public:
    explicit PanelMenuListAccessible(PanelMenuList* list);
    ~PanelMenuListAccessible() override;

    // The factory Qt asks for the interface of a `PanelMenuList`; installed by the list itself.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    PanelMenuList* list() const;
    // The index in the list's entries of the `index`th item row, or -1.
    int entryIndex(int index) const;

    mutable QHash<int, QAccessible::Id> m_rows;
};

} // namespace tivora

/*
 * Gives assistive tools a tree for the painted menu: a pane with one child, made on demand, for
 * each entry that is not a divider. Child numbers skip dividers and entry numbers count them;
 * entryIndex turns the first into the second, and m_rows is keyed by entry number. The
 * accessibility cache holds the row objects, and m_rows keeps their ids until the destructor
 * deletes them. A row reads its data from the list at each call and passes a press to chooseEntry.
 */
#include "ui/PanelMenuListAccessible.h"

#include "ui/PanelMenuList.h"

#include <QPointer>
#include <QWindow>

namespace tivora {

namespace {

// A client may still hold a row after the list has gone, so the list is a QPointer and the methods
// that read an entry check isValid first.
class PanelMenuRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PanelMenuRowAccessible(PanelMenuList* list, int entryIndex)
        : m_list(list)
        , m_entryIndex(entryIndex) {}

    bool isValid() const override { return m_list && m_entryIndex < m_list->entries().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? entry().title : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect local = m_list->entryRect(m_entryIndex);
        // entryRect is in list coordinates, but accessibility rectangles are in screen
        // coordinates; the size is the same in both.
        return {m_list->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = entry().selected;
        state.disabled = !entry().isEnabled();
        state.invisible = !m_list->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base class, at an address of its
        // own, and the caller receives a bare void pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return isValid() && entry().isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) {
            // chooseEntry looks at the entry again, so a press on an inert row does nothing.
            m_list->chooseEntry(m_entryIndex);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Call only while isValid holds; neither the pointer nor the index is checked here.
    const PanelMenuEntry& entry() const { return m_list->entries()[m_entryIndex]; }

    QPointer<PanelMenuList> m_list;
    int m_entryIndex;
};

} // namespace

PanelMenuListAccessible::PanelMenuListAccessible(PanelMenuList* list)
    : QAccessibleWidget(list, QAccessible::Pane) {}

PanelMenuListAccessible::~PanelMenuListAccessible() {
    // The cache owns the registered rows, so they would outlive this interface if they were not
    // deleted by id.
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* PanelMenuListAccessible::create(const QString& className, QObject* object) {
    auto* list = qobject_cast<PanelMenuList*>(object);
    // Qt asks again with the name of each base class; a null answer lets it go on to its other
    // factories.
    if (list == nullptr || className != QLatin1String(PanelMenuList::staticMetaObject.className())) {
        return nullptr;
    }
    return new PanelMenuListAccessible(list);
}

PanelMenuList* PanelMenuListAccessible::list() const {
    return static_cast<PanelMenuList*>(widget());
}

int PanelMenuListAccessible::entryIndex(int index) const {
    if (index < 0) {
        return -1;
    }
    const PanelMenuEntries& entries = list()->entries();
    for (int i = 0; i < entries.size(); ++i) {
        // A divider ends the test before the decrement, so only items count down. With item,
        // divider, item and index 1, entry 0 lowers the index to 0, entry 1 is skipped, and entry
        // 2 matches and is returned.
        if (!entries[i].isDivider() && index-- == 0) {
            return i;
        }
    }
    return -1;
}

int PanelMenuListAccessible::childCount() const {
    const PanelMenuEntries& entries = list()->entries();
    return int(std::count_if(entries.begin(), entries.end(),
                             [](const PanelMenuEntry& entry) { return !entry.isDivider(); }));
}

QAccessibleInterface* PanelMenuListAccessible::child(int index) const {
    const int entry = entryIndex(index);
    if (entry < 0) {
        return nullptr;
    }
    // A row keeps the same interface once it is made; indexOfChild compares pointers and relies on
    // this.
    auto found = m_rows.constFind(entry);
    if (found == m_rows.constEnd()) {
        // Registered, so the accessibility cache hands out ids for it; deleted with this interface.
        found = m_rows.insert(
            entry, QAccessible::registerAccessibleInterface(new PanelMenuRowAccessible(list(), entry)));
    }
    return QAccessible::accessibleInterface(*found);
}

int PanelMenuListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child) {
            return i;
        }
    }
    return -1;
}

QAccessibleInterface* PanelMenuListAccessible::childAt(int x, int y) const {
    // The point comes in screen coordinates. On padding or a divider no item matches and the
    // result is null.
    const QPoint local = list()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (list()->entryRect(entryIndex(i)).contains(local)) {
            return child(i);
        }
    }
    return nullptr;
}

} // namespace tivora

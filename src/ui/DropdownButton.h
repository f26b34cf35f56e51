#pragma once

#include "models/PanelMenuEntry.h"

#include <QAbstractButton>
#include <functional>

namespace tivora {

class PanelMenu;

// A plain button that opens a drop-down menu under itself. The entries are built by `entries` at the
// moment of the click, so the menu always shows the state of that moment. A second click closes the
// menu. The button takes no keyboard focus, so a text field keeps the cursor.
//
// Without a subclass it shows its icon (the footer's gear); DropdownField draws a titled field.
class DropdownButton : public QAbstractButton {
    Q_OBJECT

public:
    using Entries = std::function<PanelMenuEntries()>;

    DropdownButton(PanelMenu& menu, Entries entries, QWidget* parent = nullptr);

    void setContentScale(qreal scale);
    qreal contentScale() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    int px(qreal points) const { return qRound(points * m_scale); }

private:
    void openMenu();

    PanelMenu& m_menu;
    Entries m_entries;
    qreal m_scale = 1.0;
};

} // namespace tivora

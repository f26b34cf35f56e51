#pragma once

#include "models/PanelMenuEntry.h"
#include "ui/PanelMenuList.h"

#include <QWidget>

class QScrollArea;

namespace tivora {

// The frameless window of an open drop-down menu: a rounded background with a thin outline, holding
// the menu's rows in a scroll area so that a list taller than the window scrolls.
//
// It is a tool window that never takes the focus and is placed exactly (the window manager is
// bypassed): the search field keeps the keyboard while the menu is open. It is deliberately not a
// Qt::Popup, which would grab the pointer and keyboard and swallow the click outside that must reach
// the control under it (another drop-down opens at once).
class PanelMenuWindow : public QWidget {
    Q_OBJECT

public:
    PanelMenuWindow(PanelMenuEntries entries, qreal scale, PanelMenuList::Choose choose);

    PanelMenuList* list() const { return m_list; }
    // The rows' natural size plus the outline.
    QSize contentSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int radius() const;

    qreal m_scale;
    bool m_translucent = false;
    PanelMenuList* m_list;
    QScrollArea* m_scrollArea;
};

} // namespace tivora

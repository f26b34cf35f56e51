/*
 * Turns a click into a menu showing freshly built entries, and keeps one content scale that sets
 * the padding around the icon and is handed on to the menu.
 */
#include "ui/DropdownButton.h"

#include "ui/PanelMenu.h"

#include <QPainter>

namespace tivora {

DropdownButton::DropdownButton(PanelMenu& menu, Entries entries, QWidget* parent)
    : QAbstractButton(parent)
    , m_menu(menu)
    , m_entries(std::move(entries)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, &DropdownButton::openMenu);
}

void DropdownButton::setContentScale(qreal scale) {
    if (qFuzzyCompare(scale, m_scale)) {
        return;
    }
    m_scale = scale;
    // The size hint depends on the scale, so the parent layout has to ask for it again.
    updateGeometry();
    update();
}

QSize DropdownButton::sizeHint() const {
    // The padding is shared by both sides: at scale 1.5, px(4) is 6, which leaves 3 pixels on each
    // side.
    return iconSize() + QSize(px(4), px(4));
}

void DropdownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize size = iconSize();
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void DropdownButton::openMenu() {
    // Calling an empty std::function would throw, so a button without one passes an empty list.
    m_menu.show(m_entries ? m_entries() : PanelMenuEntries{}, this, m_scale);
}

} // namespace tivora

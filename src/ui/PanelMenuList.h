#pragma once

#include "models/PanelMenuEntry.h"

#include <QFont>
#include <QWidget>
#include <functional>

namespace tivora {

// The rows of an open drop-down menu: a checkmark column (shown for the selected item, kept empty
// otherwise so titles line up), the title on one line, and dividers between groups. The row under the
// pointer is highlighted; a click on a row hands its action to `choose`. Inert items (no action) are
// shown dimmed and cannot be chosen.
class PanelMenuList : public QWidget {
    Q_OBJECT

public:
    using Choose = std::function<void(const std::function<void()>& action)>;

    PanelMenuList(PanelMenuEntries entries, qreal scale, Choose choose, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    const PanelMenuEntries& entries() const { return m_entries; }
    // The rectangle of entry `index` in this widget (tests click through it).
    QRect entryRect(int index) const;
    int hoveredIndex() const { return m_hovered; }
    // Picks entry `index` as a click on it does (nothing for a divider or an inert item).
    void chooseEntry(int index);
    // The action that choosing entry `index` runs; empty for a divider, an inert item or no entry.
    std::function<void()> actionAt(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int px(qreal points) const { return qRound(points * m_scale); }
    int entryHeight(const PanelMenuEntry& entry) const;
    int indexAt(const QPoint& position) const;
    void setHovered(int index);
    void updateFonts();

    PanelMenuEntries m_entries;
    qreal m_scale;
    Choose m_choose;
    QFont m_titleFont;
    QFont m_checkFont;
    int m_hovered = -1;
    int m_pressed = -1;
};

} // namespace tivora

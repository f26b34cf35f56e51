#pragma once

#include "models/PanelMenuEntry.h"

#include <QAbstractButton>
#include <functional>

class QMenu;

namespace tivora {

// A standard pull-down menu for a sheet: a field showing the current value with a down chevron that
// opens an ordinary menu of entries built at the click. Used where the panel's own drop-downs are not
// wanted (the saved-search editor is a dialog with its own focus).
class PullDownMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    using Entries = std::function<PanelMenuEntries()>;

    PullDownMenuButton(Entries entries, qreal scale, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    QString valueText() const { return m_valueText; }
    // The menu shown by the last click (tests), or null.
    QMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int px(qreal points) const { return qRound(points * m_scale); }
    void openMenu();

    Entries m_entries;
    qreal m_scale;
    QString m_valueText;
    QMenu* m_menu = nullptr;
};

} // namespace tivora

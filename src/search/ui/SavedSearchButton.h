#pragma once

#include "settings/SavedSearch.h"

#include <QAbstractButton>

namespace tivora {

// One saved search in the saved-search bar: its icon and name in white on its colour, in a rounded
// rectangle. The name is data and is drawn as it stands ('&' stays an ampersand).
class SavedSearchButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SavedSearchButton(const SavedSearch& search, qreal scale, QWidget* parent = nullptr);

    const SavedSearch& savedSearch() const { return m_search; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int px(qreal points) const { return qRound(points * m_scale); }
    QFont labelFont() const;

    SavedSearch m_search;
    qreal m_scale;
};

} // namespace tivora

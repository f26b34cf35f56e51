#pragma once

#include "search/FilterChips.h"

#include <QAbstractButton>

namespace tivora {

// One toggle chip of the filter bar: its text and a state icon on a rounded background in the chip's
// colour while on, a faint gray while off. The sort button shows only its icon.
class FilterChipButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit FilterChipButton(FilterChips::Chip chip, QWidget* parent = nullptr);

    FilterChips::Chip chip() const { return m_chip; }
    const FilterChips::Look& look() const { return m_look; }
    void setLook(const FilterChips::Look& look);
    void setContentScale(qreal scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The checked state only mirrors the look (screen readers read it as on or off); a click asks the
    // search screen, which decides the next look.
    void nextCheckState() override {}

private:
    int px(qreal points) const { return qRound(points * m_scale); }
    QFont textFont() const;
    int iconSide() const;

    FilterChips::Chip m_chip;
    FilterChips::Look m_look;
    qreal m_scale = 1.0;
};

} // namespace tivora

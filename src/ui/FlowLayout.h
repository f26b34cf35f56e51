#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace tivora {

// Lays its items out left to right at their size hints and wraps to a new line, like words in a
// paragraph, when the next item does not fit the width. Lines are flush left and items on a line are
// top-aligned; no item is ever shrunk or stretched. Hidden widgets take no space.
//
// Measuring (heightForWidth) and placing (setGeometry) both go through `arrange`, so the two can never
// disagree about where a line breaks.
class FlowLayout : public QLayout {
public:
    struct Arrangement {
        std::vector<QRect> frames; // one per size, relative to the top-left corner of the content
        int height = 0;
    };

    // Spacings in device-independent pixels.
    FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Places items of `sizes` in order. An item starts a new line exactly when the current line already
    // holds an item and the line's width plus `horizontalSpacing` plus the item's width exceeds
    // `availableWidth`; without a width everything goes on one line. The height is the sum of the line
    // heights with `verticalSpacing` between lines; a last line of zero height adds only the spacing
    // before it.
    static Arrangement arrange(const std::vector<QSize>& sizes, std::optional<int> availableWidth,
                               int horizontalSpacing, int verticalSpacing);

    void setSpacings(int horizontalSpacing, int verticalSpacing);
    int horizontalSpacing() const { return m_horizontalSpacing; }
    int verticalSpacing() const { return m_verticalSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The visible items and their size hints, in order.
    std::vector<QLayoutItem*> visibleItems(std::vector<QSize>* sizes) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace tivora

#pragma once

#include "details/PopularAccessoriesState.h"
#include "ui/AnchoredPopover.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace tivora {

// The popular accessories of one product category, in a click popover from a result row's accessories
// cell: header, "category - subcategory", then loading, the error, the list or the empty text. Clicking
// an accessory copies its code. Made anew for each opening: it loads when shown and cancels its load
// when it closes. The logic lives in PopularAccessoriesState.
class PopularAccessoriesPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 320;

    PopularAccessoriesPopover(
        QString tenant, QString parentCategory, QString subCategory, QString warehouse,
        PopularAccessoriesState::Source source,
        PopularAccessoriesState::Scheduler scheduler = PopularAccessoriesState::mainQueueScheduler(),
        QWidget* parent = nullptr);
    ~PopularAccessoriesPopover() override;

    // Opens a new popover on the cell of `anchor` (the product's category and subcategory, "" when it
    // has none).
    static AnchoredPopover* open(const AnchoredPopover::Anchor& anchor, const QString& tenant,
                                 const QString& parentCategory, const QString& subCategory,
                                 const QString& warehouse, PopularAccessoriesState::Source source);

    PopularAccessoriesState& state() { return m_state; }

    // Puts `code` on the clipboard and shows "Copied" on its row.
    void copyProductCode(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    PopularAccessoriesState m_state;
    QVBoxLayout* m_body = nullptr;
    bool m_appeared = false;
};

} // namespace tivora

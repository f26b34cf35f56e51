#pragma once

#include "details/PopularAccessoriesState.h"

#include <QWidget>

namespace tivora {

// One accessory of the popular-accessories popover: code (or "Copied"), quantity pill, stock badge and
// price when known, the description on up to two lines and the category path. A click anywhere on the
// row asks to copy its code.
class PopularAccessoryRow : public QWidget {
    Q_OBJECT

public:
    PopularAccessoryRow(const PopularAccessoriesState& state, const PopularAccessoryItem& item, int width,
                        QWidget* parent = nullptr);

    const QString& productCode() const { return m_productCode; }

    // `text` cut to at most `lines` lines of `width` in `font`, with an ellipsis at the end of the last.
    static QString elidedToLines(const QString& text, const QFont& font, int width, int lines);

Q_SIGNALS:
    void clicked(const QString& productCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_productCode;
};

} // namespace tivora

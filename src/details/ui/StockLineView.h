#pragma once

#include <QColor>
#include <QWidget>

namespace tivora {

// One line of the stock popovers: a name on the left, a figure in bold on the right, on an optional
// tint with rounded corners. Both texts are plain text; the name is cut at its end when too long.
class StockLineView : public QWidget {
public:
    StockLineView(QString name, QString figure, QColor tint, int verticalPadding, QWidget* parent = nullptr);

    // The name in bold too (the distributor popover's total line).
    void setBoldName(bool bold);

    const QString& name() const { return m_name; }
    const QString& figure() const { return m_figure; }
    const QColor& tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_figure;
    QColor m_tint;
    int m_verticalPadding;
    bool m_boldName = false;
};

} // namespace tivora

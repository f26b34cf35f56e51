#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tivora {

// A colour of the saved-search palette in the editor: a filled circle, ringed in the text colour while
// it is the chosen one.
class ColorSwatchButton : public QAbstractButton {
    Q_OBJECT

public:
    ColorSwatchButton(QString colorName, QColor color, qreal scale, QWidget* parent = nullptr);

    const QString& colorName() const { return m_colorName; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_colorName;
    QColor m_color;
    qreal m_scale;
    bool m_selected = false;
};

} // namespace tivora

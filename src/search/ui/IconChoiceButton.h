#pragma once

#include <QAbstractButton>

namespace tivora {

// An icon of the saved-search editor's icon table: the symbol on a rounded square that is tinted with
// the accent colour while it is the chosen one, and its name underneath on one line.
class IconChoiceButton : public QAbstractButton {
    Q_OBJECT

public:
    IconChoiceButton(QString name, QString systemName, qreal scale, QWidget* parent = nullptr);

    const QString& systemName() const { return m_systemName; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int px(qreal points) const { return qRound(points * m_scale); }
    QFont captionFont() const;

    QString m_name;
    QString m_systemName;
    qreal m_scale;
    bool m_selected = false;
};

} // namespace tivora

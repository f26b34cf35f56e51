#pragma once

#include <QWidget>

namespace tivora {

// One line of the help popover: a blue symbol in a 24 wide column and a text that wraps to as many
// lines as it needs. The symbol is decoration: it is painted here rather than held by a child widget,
// so screen readers meet only the text.
class HelpItem : public QWidget {
    Q_OBJECT

public:
    HelpItem(const QString& icon, const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};

} // namespace tivora

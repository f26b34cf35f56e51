#pragma once

#include <QWidget>

class QLabel;

namespace tivora {

// One line of a preferences card: a symbol in the accent colour (24 wide), the title, and the control
// at the trailing edge, at least 20 away from the title.
class PreferenceRow : public QWidget {
    Q_OBJECT

public:
    PreferenceRow(const QString& icon, const QString& title, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QWidget* content() const { return m_content; }

private:
    QLabel* m_title;
    QWidget* m_content;
};

} // namespace tivora

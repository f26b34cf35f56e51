#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tivora {

// A titled card of the preferences screen: the title in the headline font above a rounded box (radius
// 10, padding 16) on the control background, holding the section's rows 16 apart.
class PreferenceSection : public QWidget {
    Q_OBJECT

public:
    PreferenceSection(const QString& title, QWidget* parent = nullptr);

    // Appends a row (or any widget) to the card.
    void addRow(QWidget* row);

    QLabel* titleLabel() const { return m_title; }

private:
    class Card;

    QLabel* m_title;
    QWidget* m_card;
    QVBoxLayout* m_rows;
};

} // namespace tivora

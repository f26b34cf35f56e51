/*
 * Draws a titled section: a headline label above a rounded card, with the caller's widgets stacked
 * inside the card. The section's own layout holds the label and the card; a second layout,
 * installed on the card, holds the rows that addRow hands over.
 */
#include "preferences/ui/PreferenceSection.h"

#include "ui/Colors.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tivora {

class PreferenceSection::Card : public QWidget {
public:
    Card(qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        // The control background: the base colour, which sets the card apart from the window.
        painter.fillPath(path, palette().color(QPalette::Base));
    }

private:
    qreal m_radius;
};

// m_card has to exist before m_rows, whose layout is installed on it. The order of the members in
// the class sees to that, so keep it.
PreferenceSection::PreferenceSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_card(new Card(10, this))
    , m_rows(new QVBoxLayout(m_card)) {
    const int padding = 16;
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::font(TextStyles::Style::headline));
    setTextColor(m_title, Colors::Name::primary);

    m_rows->setContentsMargins(padding, padding, padding, padding);
    m_rows->setSpacing(padding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(padding);
    layout->addWidget(m_title);
    layout->addWidget(m_card);
}

void PreferenceSection::addRow(QWidget* row) {
    // From here on the card owns the row and deletes it.
    row->setParent(m_card);
    m_rows->addWidget(row);
}

} // namespace tivora

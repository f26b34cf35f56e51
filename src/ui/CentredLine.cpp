/*
 * Centres the text, with the lead before it when there is one, between two stretches of equal
 * weight; the added widgets become children of the returned line.
 */
#include "ui/CentredLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace tivora {

QWidget* centredLine(QWidget* parent, QWidget* lead, QLabel* text) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    if (lead) {
        layout->addWidget(lead);
    }
    layout->addWidget(text);
    layout->addStretch(1);
    return line;
}

} // namespace tivora

#pragma once

#include "search/CatalogStatusLine.h"

#include <QWidget>

class QLabel;

namespace tivora {

class NotificationCenter;

// The footer's one-line catalogue freshness caption: "Stock updated 14:05" in the secondary colour, or a
// warning triangle and "Stock from 14:05 – not updating" in orange; nothing before a backend answer
// carried a check date. Draws CatalogStatusLine.
class CatalogStatusView : public QWidget {
    Q_OBJECT

public:
    CatalogStatusView(CatalogStatusLine::Source source, CatalogStatusLine::Clock clock,
                      NotificationCenter& notifications, QWidget* parent = nullptr);

    CatalogStatusLine& statusLine() { return m_line; }
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    CatalogStatusLine m_line;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
};

} // namespace tivora

#pragma once

#include "details/SerialNumbersState.h"

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace tivora {

class SerialNumberRows;

// The serial-numbered units of one product in one warehouse, shown by the stock overview in place of
// its table: title, count badge, status line and the list sortable by in-date. A click on a serial
// number copies it. The logic lives in SerialNumbersState; each showing starts a load.
class SerialNumbersView : public QWidget {
    Q_OBJECT

public:
    SerialNumbersView(Product product, QString warehouse, QString tenant, std::function<void()> dismissAction,
                      std::function<void()> backToStockAction, SerialNumbersState::Source source,
                      QWidget* parent = nullptr);

    SerialNumbersState& state() { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    SerialNumbersState m_state;
    std::function<void()> m_dismissAction; // held for the host; this page never calls it
    std::function<void()> m_backToStockAction;

    QLabel* m_badge = nullptr;
    QWidget* m_loadingLine = nullptr;
    QWidget* m_errorLine = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_emptyLine = nullptr;
    QWidget* m_list = nullptr;
    QToolButton* m_sortButton = nullptr;
    SerialNumberRows* m_rows = nullptr;
};

} // namespace tivora

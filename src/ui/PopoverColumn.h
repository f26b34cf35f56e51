#pragma once

#include <QWidget>

class QShowEvent;
class QVBoxLayout;

namespace tivora {

// The content of a hover popover that a state object fills (stock, distributor stock): a column
// `width` points wide with the popover padding on every edge, and a step that runs once, the first time
// the popover shows. A popover is made anew for each opening, so that is when its loads start.
class PopoverColumn : public QWidget {
    Q_OBJECT

protected:
    PopoverColumn(int width, QWidget* parent);

    QVBoxLayout* body() const { return m_body; }
    // Runs when the popover is shown for the first time.
    virtual void firstShown() = 0;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_body;
    bool m_shown = false;
};

} // namespace tivora

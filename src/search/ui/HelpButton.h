#pragma once

#include <QAbstractButton>
#include <QTimer>

namespace tivora {

class HelpHint;

// The footer's help button, 30x30: "questionmark.circle" at the button's icon size (the footer gives
// it the gear's), in the accent colour with a soft pulsing circle behind it while the help hint runs,
// in the secondary colour otherwise. Its whole square takes clicks.
class HelpButton : public QAbstractButton {
    Q_OBJECT

public:
    HelpButton(HelpHint& hint, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void hintChanged();

    HelpHint& m_hint;
    QTimer m_frames; // repaints while the pulse runs
};

} // namespace tivora

#pragma once

#include <QWidget>

class QPushButton;
class QShortcut;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace tivora {

class KeyRecorderView;

// What covers the preferences screen while a shortcut is recorded: a dimmed backdrop over everything (a
// click on it cancels) and a card with the instruction, the recording mark, the invisible key recorder
// and Cancel. It fades in and out over 0.2 s.
class RecordingOverlay : public QWidget {
    Q_OBJECT

public:
    explicit RecordingOverlay(QWidget* parent);

    KeyRecorderView* recorderView() const { return m_recorder; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Fades in (covering the parent) or out.
    void setShown(bool shown);

Q_SIGNALS:
    // Cancel, or a click on the backdrop.
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_card;
    KeyRecorderView* m_recorder;
    QPushButton* m_cancel;
    QShortcut* m_escape;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
    bool m_shown = false;
};

} // namespace tivora

#pragma once

#include "preferences/KeyRecorder.h"

#include <QWidget>

namespace tivora {

// The invisible widget (0 × 0) that listens for the shortcut while the preferences screen records one.
// It takes the keyboard focus whenever recording starts and takes every key press meanwhile, Return,
// Escape and Tab included, so that they never press the screen's Save or Cancel or move the focus; the
// presses go to its KeyRecorder. Losing the focus or being hidden ends the recording.
class KeyRecorderView : public QWidget {
    Q_OBJECT

public:
    explicit KeyRecorderView(QWidget* parent = nullptr);

    KeyRecorder& recorder() { return m_recorder; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void onRecordingChanged(bool recording);

    KeyRecorder m_recorder;
};

} // namespace tivora

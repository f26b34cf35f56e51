/*
 * Sends real key events to the recorder inside a small window that has its own Return and Escape
 * shortcuts. While recording, the recorder must keep every tested key from those shortcuts and
 * report only full combinations; once recording ends, the shortcuts must work again. The two
 * counters of the fixture show whether a key got through.
 */
#include "preferences/ui/KeyRecorderView.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using tivora::KeyRecorder;
using tivora::KeyRecorderView;

namespace {

// A screen with Save on Return and Cancel on Escape, and the recorder beside them.
class RecorderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        save = new QPushButton(QStringLiteral("Save"), &window);
        layout->addWidget(save);
        recorderView = new KeyRecorderView(&window);
        layout->addWidget(recorderView);
        auto* saveShortcut = new QShortcut(QKeySequence(Qt::Key_Return), &window);
        auto* cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        QObject::connect(saveShortcut, &QShortcut::activated, [this] { ++saved; });
        QObject::connect(cancelShortcut, &QShortcut::activated, [this] { ++cancelled; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Focus starts on the button, so the recorder has to take it by itself when recording
        // begins.
        save->setFocus();
    }

    void startRecording() {
        recorderView->recorder().setRecording(true);
        // Keys go to the widget with focus, and the focus may arrive after setRecording() returns.
        // Typing before that would reach the button.
        ASSERT_TRUE(QTest::qWaitFor([this] { return recorderView->hasFocus(); }, 2000));
    }

    QWidget window;
    QPushButton* save = nullptr;
    KeyRecorderView* recorderView = nullptr;
    int saved = 0;
    int cancelled = 0;
};

TEST_F(RecorderWindow, RecordsTypedCombinations) {
    QSignalSpy recorded(&recorderView->recorder(), &KeyRecorder::keyRecorded);
    startRecording();
    // The recorder takes no room in the layout, yet it can hold the focus and receive keys.
    EXPECT_EQ(recorderView->size(), QSize(0, 0));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Control is written ⌃, Alt ⌥, Shift ⇧ and Meta ⌘, with Shift ahead of Meta in F5's text.
    // Return with a modifier is a combination like the others, unlike Return alone.
    for (const Case& c : {Case{Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, "⌃⌥S"},
                          Case{Qt::Key_F5, Qt::MetaModifier | Qt::ShiftModifier, "⇧⌘F5"},
                          Case{Qt::Key_Return, Qt::ControlModifier, "⌃Return"}}) {
        recorded.clear();
        // Recording was started once for all three cases: a reported combination does not end it
        // here. Ending it is up to whoever listens for keyRecorded.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        ASSERT_EQ(recorded.size(), 1) << c.text;
        EXPECT_EQ(recorded.at(0).at(0).toString(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(saved, 0);
}

TEST_F(RecorderWindow, ReturnAndEscapeNeverReachTheScreenWhileRecording) {
    QSignalSpy recorded(&recorderView->recorder(), &KeyRecorder::keyRecorded);
    startRecording();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S); // no modifier: ignored
    // A modifier pressed by itself is not a combination yet, so recording goes on and nothing is
    // reported.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(recorderView->recorder().isRecording());
    EXPECT_EQ(recorded.size(), 0);
    EXPECT_EQ(saved, 0);

    // Escape ends the recording even with Control held; it is not recorded as ⌃Escape.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_FALSE(recorderView->recorder().isRecording());
    EXPECT_EQ(recorded.size(), 0);
    EXPECT_EQ(cancelled, 0);

    // Not recording any more: the screen's keys work again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(cancelled, 1);
}

} // namespace

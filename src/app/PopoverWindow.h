#pragma once

#include "app/PanelForm.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <optional>

class QScrollArea;
class QSizeGrip;
class QVBoxLayout;

namespace tivora {

class UserDefaults;

// The floating panel: a frameless tool window titled "Tivora" that stays above other windows, with
// rounded corners. It hosts one content widget at a time: the sign-in content at a fixed size, or the
// resizable signed-in content, whose size it remembers under "MainContentWindowSize" as "{w, h}".
//
// Each form keeps its size where the screen has room for it (PanelForm); on a shorter screen the panel
// takes the room there is, and the content lays out in it or, below the least height it lays out in,
// scrolls. The size saved is the user's own, never a fitted one.
//
// A close request from the window manager hides the panel (through `closeRequested`) instead of
// closing it. Main thread only.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString sizeKey = QStringLiteral("MainContentWindowSize");
    static constexpr int cornerRadius = 10;
    static constexpr QSize overlaySize{500, 850};
    static constexpr QSize defaultMainSize{600, 850};
    static constexpr QSize mainMinimumSize{600, 550};

    // `defaults` holds the saved size and must outlive the panel.
    PopoverWindow(const QSize& contentSize, UserDefaults& defaults, QWidget* parent = nullptr);
    ~PopoverWindow() override;

    // The rounded look: translucent corners where a compositor blends them, a shape mask elsewhere.
    void setupAppearance();

    // Replaces the hosted content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Switches between the resizable signed-in form (true: the saved size, or 600 × 850 without one,
    // never below the minimum size) and the fixed 500 × 850 form of the overlays (false), which on a
    // shorter screen keeps its width and takes the screen's height, down to the least height the
    // content lays out in (its minimum size, or its minimumSizeHint() where none is set: the preferences
    // and the stock overview keep their header and footer in sight and scroll their own content). The
    // form follows that least height when it changes.
    void setShowingMainContent(bool showing);
    bool showingMainContent() const { return m_showingMainContent; }
    // Fixes the panel at `size` (the sign-in form).
    void setFixedForm(const QSize& size);
    const PanelForm& form() const { return m_form; }

    // Fits the current form, and every later one, into `room` (the space under the tray icon).
    void fitInto(const QSize& room);
    // Whether the content is taller than the panel and scrolls.
    bool contentScrolls() const;

    // Stores the user's size while the signed-in form shows: the current size, unless it is the one a
    // fit gave it.
    void saveSize();
    // Reads the stored size, raised to the minimum size; a value that is not two finite numbers counts
    // as absent. A size larger than the screen stays: each showing fits it to the screen of the moment.
    void loadSavedSize();
    std::optional<QSize> savedSize() const { return m_savedSize; }

    // "{600, 850}" and back; none unless the text is two finite numbers in that form.
    static QString formatSize(const QSize& size);
    static std::optional<QSizeF> parseSize(const QString& text);

Q_SIGNALS:
    // The window manager asked to close the panel.
    void closeRequested();
    // The user finished resizing the panel by its grip or an edge.
    void userResized();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();
    void applyForm();
    // The overlays' form, down to the least height of the content at this moment.
    PanelForm overlayForm() const;
    // A size the user gave the resizable form since the last fit becomes its size.
    void takeUserSize();
    void followFocusWindow(QWindow* focusWindow);
    // The shown panel is on the screen: Qt's idea of its place is made the panel's real one.
    void settle();
    // Takes the keyboard when the user turns to the panel's context use while another program has it.
    void activateForContextUse();

    UserDefaults& m_defaults;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_holder = nullptr; // the scrolled widget: the content at the form's least size
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    PanelForm m_form = PanelForm::userSized(defaultMainSize, mainMinimumSize);
    std::optional<QSize> m_room;
    std::optional<QSize> m_fitted;
    QSizeGrip* m_grip = nullptr;
    bool m_showingMainContent = true;
    bool m_overlayForm = false;
    bool m_translucent = false;
    std::optional<QSize> m_savedSize;
    // Where the panel is: where the program or the user put it, or the window system reported it.
    std::optional<QPoint> m_place;
    // From a show until the panel is on the screen: the window manager's reports are not yet its place.
    bool m_settling = false;
};

} // namespace tivora

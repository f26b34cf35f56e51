#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace tivora {

// The About window's content: the product symbol, name, version and build, a one-line description, the
// copyright line and Close (also Escape).
class AboutView : public QWidget {
    Q_OBJECT

public:
    explicit AboutView(QWidget* parent = nullptr);

    // Hides the panel through `hidePanel` (when given) and opens a new About window: its own top-level
    // window of 400 × 500 that cannot be resized, centred on the screen, deleted when closed. Every call
    // opens another one; nothing keeps a reference to it.
    static AboutView* showInWindow(const std::function<void()>& hidePanel);

    // "Version 1.0.0 (1)" for the running program.
    static QString versionLine();
    // "© 2026 Kelmo AB" for `year`.
    static QString copyrightLine(int year);

    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_close;
};

} // namespace tivora

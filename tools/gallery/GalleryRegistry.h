#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// The pages tivora-gallery renders. Each screen area adds its pages from a Gallery<Area>.cpp file of
// its own in this folder, through a static Registration, so adding screens never edits a shared list:
//
//     namespace {
//     const tivora::gallery::Registration pages([](tivora::gallery::Registry& registry) {
//         registry.add({"result-list-welcome", {600, 500}, [] { return new ProductListView(...); }});
//     });
//     } // namespace
namespace tivora::gallery {

// The screens of the gallery's offscreen platform, side by side: a common desktop screen and a small
// laptop screen. Popovers, menus and the panel size themselves to the screen they are on.
enum class Screen {
    large, // 1920 × 1080
    small, // 1366 × 768
};

struct Page {
    // The PNG file's name without ".png": lower case words joined by '-', starting with the area.
    QString name;
    // The widget's size in device-independent pixels; an empty size keeps the widget's size hint.
    QSize size;
    // Makes a new widget in its state; the gallery owns and deletes it. Called with the application
    // palette already set for `dark`.
    std::function<QWidget*()> build;
    // Rendered with the dark palette.
    bool dark = false;
    // For content that arrives later (a load through the event loop): the gallery runs the event loop
    // until this returns true, for at most 3 s. Without it the page is grabbed after pending events.
    std::function<bool(QWidget*)> ready = {};
    // The screen the widget is shown on.
    Screen screen = Screen::large;
    // Shown as the panel: fitted and placed under a tray icon at the top of `screen` the way the
    // program places it, and the picture is the whole screen with every window open on it (the
    // panel's popovers and menus included), as a user sees it.
    bool onDesktop = false;
};

class Registry {
public:
    void add(Page page) { m_pages.push_back(std::move(page)); }
    const std::vector<Page>& pages() const { return m_pages; }

private:
    std::vector<Page> m_pages;
};

// Registers a function that adds an area's pages. It runs once the application object exists.
class Registration {
public:
    explicit Registration(std::function<void(Registry&)> addPages);

    // Every page of every registered area, in the order areas and pages were added.
    static Registry collect();
};

} // namespace tivora::gallery

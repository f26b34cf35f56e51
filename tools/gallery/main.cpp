// tivora-gallery: renders every registered screen state to a PNG file, on Qt's offscreen platform, so
// the screens can be looked at without a desktop.
//
//   tivora-gallery <out-folder> [--only TEXT]   render every page (or those whose name contains TEXT)
//   tivora-gallery --list                       print the page names, one a line
#include "GalleryPalette.h"
#include "GalleryRegistry.h"
#include "app/AppTranslations.h"
#include "app/PanelAnchor.h"
#include "app/PanelForm.h"
#include "app/PopoverWindow.h"
#include "app/TrayIcon.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>

using namespace tivora;

namespace {

void settle(QWidget* widget, const gallery::Page& page) {
    QApplication::processEvents();
    if (!page.ready) {
        return;
    }
    QDeadlineTimer deadline(3000);
    while (!page.ready(widget) && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

// The offscreen platform's screens (see gallery::Screen), named as in the configuration below.
constexpr QRect largeScreen(0, 0, 1920, 1080);
constexpr QRect smallScreen(1920, 0, 1366, 768);

// The screen in the program's coordinates: under a scale (QT_SCALE_FACTOR=1.25) fewer points than its
// pixels, as on a scaled desktop.
QScreen* screenOf(gallery::Screen screen) {
    const QString name = screen == gallery::Screen::small ? QStringLiteral("small") : QStringLiteral("large");
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == name) {
            return candidate;
        }
    }
    return nullptr;
}

QRect geometryOf(gallery::Screen screen) {
    if (const QScreen* found = screenOf(screen)) {
        return found->geometry();
    }
    return screen == gallery::Screen::small ? smallScreen : largeScreen;
}

qreal pixelRatioOf(gallery::Screen screen) {
    const QScreen* found = screenOf(screen);
    return found ? found->devicePixelRatio() : 1.0;
}

// Writes the offscreen platform's configuration with both screens; the file must exist while the
// application object is made.
QString writeScreenConfiguration(const QTemporaryDir& folder) {
    QJsonArray screens;
    for (const auto& [name, geometry] : {std::pair{"large", largeScreen}, std::pair{"small", smallScreen}}) {
        screens.append(QJsonObject{{"name", QLatin1String(name)},
                                   {"x", geometry.x()},
                                   {"y", geometry.y()},
                                   {"width", geometry.width()},
                                   {"height", geometry.height()},
                                   {"logicalDpi", 96},
                                   {"logicalBaseDpi", 96},
                                   {"dpr", 1.0}});
    }
    const QJsonObject configuration{{"windowFrameMargins", false}, {"screens", screens}};
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(configuration).toJson()) < 0) {
        return {};
    }
    return path;
}

// The tray icon the panel hangs from: near the right end of a top bar.
constexpr int topBarHeight = 26;

QRect trayIconOn(const QRect& screen) {
    return {screen.right() - 140, screen.top(), topBarHeight, topBarHeight};
}

// The whole screen as a user sees it: a wallpaper, the top bar with the tray icon, the panel and every
// other window open on the screen (popovers, menus) at their places, in the order they were opened.
QImage desktopPicture(const QRect& screen, qreal pixelRatio, QWidget* panel) {
    // In the screen's pixels, drawn in points.
    QImage picture((QSizeF(screen.size()) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(QColor(0x4A, 0x5D, 0x73));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, screen.width(), topBarHeight), QColor(0x1C, 0x1C, 0x1E));
    // The program's own tray glyph, as it reads on a dark bar that publishes no colours.
    const QRect icon = trayIconOn(screen).translated(-screen.topLeft()).adjusted(2, 2, -2, -2);
    painter.save();
    painter.translate(icon.topLeft());
    TrayIcon::paint(painter, icon.width(), TrayIcon::lookFor(std::nullopt, TrayIcon::paletteIsDark(), false));
    painter.restore();
    QList<QWidget*> windows{panel};
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != panel && window->isVisible() && screen.intersects(window->geometry())) {
            windows.append(window);
        }
    }
    for (QWidget* window : windows) {
        painter.drawPixmap(window->geometry().topLeft() - screen.topLeft(), window->grab());
    }
    return picture;
}

bool render(const gallery::Page& page, const QDir& folder, QTextStream& err) {
    QApplication::setPalette(page.dark ? gallery::darkPalette() : gallery::lightPalette());
    std::unique_ptr<QWidget> widget(page.build());
    if (!widget) {
        err << page.name << ": the page made no widget\n";
        return false;
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    const QRect screen = geometryOf(page.screen);
    if (page.onDesktop) {
        // Fitted and placed as the program does it with its panel.
        const QRect anchor = trayIconOn(screen);
        if (auto* panel = qobject_cast<PopoverWindow*>(widget.get())) {
            // The program's panel fits its own form (and its content) to the room.
            panel->fitInto(PanelAnchor::room(anchor, screen));
        } else {
            const QSize wanted = page.size.isValid() ? page.size : widget->sizeHint();
            widget->resize(PanelForm::userSized(wanted, widget->minimumSize())
                               .fitInto(PanelAnchor::room(anchor, screen), 0)
                               .window);
        }
        widget->move(PanelAnchor::position(anchor, widget->size(), screen));
    } else {
        if (page.size.isValid()) {
            widget->resize(page.size);
        } else {
            widget->adjustSize();
        }
        widget->move(screen.topLeft() + QPoint(40, 40));
    }
    widget->show();
    settle(widget.get(), page);
    const QString path = folder.filePath(page.name + QLatin1String(".png"));
    const QImage picture = page.onDesktop ? desktopPicture(screen, pixelRatioOf(page.screen), widget.get())
                                          : widget->grab().toImage();
    if (!picture.save(path, "PNG")) {
        err << page.name << ": could not write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Renderings are made off screen unless the caller asked for another platform, on the two screens
    // of gallery::Screen.
    QTemporaryDir platformFolder;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString screens = writeScreenConfiguration(platformFolder);
        qputenv("QT_QPA_PLATFORM", screens.isEmpty() ? QByteArray("offscreen")
                                                     : "offscreen:configfile=" + QFile::encodeName(screens));
    }
    // The pictures are drawn with the tests' desktop font family (tests/support/fonts.conf: Inter, with
    // its medium and semibold faces) unless the caller chose a font configuration.
    const QString fonts = QStringLiteral(TIVORA_GALLERY_FONTS_CONF);
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && QFileInfo::exists(fonts)) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts));
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The texts in the locale's language, as the program shows them (LANG=sv_SE.UTF-8 for Swedish).
    AppTranslations::install(app);
    // The program's own icon, as the program sets it (alerts show it).
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tivora/icons/com.kelmo.Tivora.svg")));
    // The same drawings on every machine, whatever icon theme it has.
    Icons::setThemeLookupEnabled(false);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const gallery::Registry registry = gallery::Registration::collect();

    if (args.value(0) == QLatin1String("--list")) {
        for (const gallery::Page& page : registry.pages()) {
            out << page.name << '\n';
        }
        return 0;
    }
    if (args.isEmpty() || args.value(0).startsWith(QLatin1String("--"))) {
        err << "usage: tivora-gallery <out-folder> [--only TEXT]\n       tivora-gallery --list\n";
        return 2;
    }
    const QString only = args.value(1) == QLatin1String("--only") ? args.value(2) : QString();
    QDir folder(args.value(0));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << '\n';
        return 1;
    }
    int failures = 0;
    int written = 0;
    for (const gallery::Page& page : registry.pages()) {
        if (!only.isEmpty() && !page.name.contains(only)) {
            continue;
        }
        if (render(page, folder, err)) {
            ++written;
            out << folder.filePath(page.name + QLatin1String(".png")) << '\n';
        } else {
            ++failures;
        }
        out.flush();
    }
    err << written << " pages written, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

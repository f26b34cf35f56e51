// tivora-gallery: renders every registered screen state to a PNG file, on Qt's offscreen platform, so
// the screens can be looked at without a desktop.
//
//   tivora-gallery <out-folder> [--only TEXT]   render every page (or those whose name contains TEXT)
//   tivora-gallery --list                       print the page names, one a line
#include "GalleryPalette.h"
#include "GalleryRegistry.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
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

bool render(const gallery::Page& page, const QDir& folder, QTextStream& err) {
    QApplication::setPalette(page.dark ? gallery::darkPalette() : gallery::lightPalette());
    std::unique_ptr<QWidget> widget(page.build());
    if (!widget) {
        err << page.name << ": the page made no widget\n";
        return false;
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    if (page.size.isValid()) {
        widget->resize(page.size);
    } else {
        widget->adjustSize();
    }
    widget->show();
    settle(widget.get(), page);
    const QString path = folder.filePath(page.name + QLatin1String(".png"));
    if (!widget->grab().toImage().save(path, "PNG")) {
        err << page.name << ": could not write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Renderings are made off screen unless the caller asked for a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The pictures are drawn with the tests' desktop font family (tests/support/fonts.conf: Inter, with
    // its medium and semibold faces) unless the caller chose a font configuration.
    const QString fonts = QStringLiteral(TIVORA_GALLERY_FONTS_CONF);
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && QFileInfo::exists(fonts)) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(fonts));
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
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

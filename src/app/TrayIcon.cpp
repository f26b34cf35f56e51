#include "app/TrayIcon.h"

#include "platform/X11Embedding.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QWidget>

namespace tivora {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this)) {
    m_icon->setToolTip(QStringLiteral("Tivora"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            Q_EMIT clicked(QCursor::pos());
        }
    });
    qApp->installEventFilter(this);
    refresh();
}

TrayIcon::~TrayIcon() {
    qApp->removeEventFilter(this);
}

void TrayIcon::setContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

void TrayIcon::show() {
    m_icon->show();
}

QRect TrayIcon::geometry() const {
    // Workaround: Qt's X11 tray icon is a window of its own that the tray host takes in a moment after
    // the icon shows (longer under a window manager). Until then Qt reports that window's place at the
    // screen's top left corner, and a panel shown then hung from the corner. The place counts once the
    // icon is in the tray.
    if (QWidget* window = iconWindow();
        window != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const WId id = window->winId();
        if (id != m_embeddedWindow) {
            if (!X11Embedding::isEmbedded(id)) {
                return {};
            }
            m_embeddedWindow = id;
        }
    }
    return m_icon->geometry();
}

QWidget* TrayIcon::iconWindow() {
    // Qt's own widget for the icon on X11 (none with a StatusNotifierItem host).
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qstrcmp(window->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            return window;
        }
    }
    return nullptr;
}

void TrayIcon::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    refresh();
}

void TrayIcon::refresh() {
    QString name;
    if (m_highlighted) {
        name = QStringLiteral(":/tivora/icons/tivora-tray-highlight.svg");
    } else if (paletteIsDark()) {
        name = QStringLiteral(":/tivora/icons/tivora-tray-light.svg");
    } else {
        name = QStringLiteral(":/tivora/icons/tivora-tray-dark.svg");
    }
    m_icon->setIcon(QIcon(name));
}

bool TrayIcon::paletteIsDark() {
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType() &&
        qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0) {
        Q_EMIT geometryChanged();
    }
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tivora

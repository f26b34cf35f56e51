#include "app/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QPalette>
#include <QSystemTrayIcon>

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
    return m_icon->geometry();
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
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tivora

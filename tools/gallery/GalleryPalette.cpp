#include "GalleryPalette.h"

#include <QApplication>
#include <QStyle>

namespace tivora::gallery {

QPalette lightPalette() {
    return QApplication::style()->standardPalette();
}

// Every role a style reads, as a desktop's dark colour scheme hands them to Qt (the values of a common
// dark scheme), so that shades a style derives from the window or button colour come out as on a dark
// desktop, and disabled controls grey out.
QPalette darkPalette() {
    const QColor window(0x1E, 0x1E, 0x1E);
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor button(0x35, 0x35, 0x35);
    const QColor disabledText(0x80, 0x80, 0x80);
    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::AlternateBase, QColor(0x2F, 0x2F, 0x2F));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
    palette.setColor(QPalette::Midlight, QColor(0x3F, 0x3F, 0x3F));
    palette.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Dark, QColor(0x15, 0x15, 0x15));
    palette.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    palette.setColor(QPalette::Link, QColor(0x0A, 0x84, 0xFF));
    palette.setColor(QPalette::LinkVisited, QColor(0xBF, 0x5A, 0xF2));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

} // namespace tivora::gallery

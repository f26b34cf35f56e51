#pragma once

#include "ui/Colors.h"

#include <QAbstractButton>
#include <QMargins>
#include <optional>

namespace tivora {

// A button of a symbol and a text side by side, drawn by the program rather than the desktop style so
// that each screen gets its own gap, icon size, padding and fill: the footer's Export (text, then the
// symbol), the sign-in button (symbol, then text, on a card) and the editor sheet's text-only Save and
// Cancel. Colours are named, so the button follows a change of palette. The text is plain text: an
// "&" in it is shown, never taken as a shortcut.
class IconTextButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class IconPosition { leading, trailing };

    struct Look {
        QString symbol;    // none: a text-only button
        int iconSize = 16; // pixels
        IconPosition iconPosition = IconPosition::leading;
        int gap = 4;      // between symbol and text
        QMargins padding; // around symbol and text
        int cornerRadius = 0;
        std::optional<Colors::Name> fill; // none: borderless
        qreal fillOpacity = 1.0;
        bool shadow = false; // a soft shadow one point below the fill
        Colors::Name textColor = Colors::Name::primary;
        std::optional<Colors::Name> iconColor; // none: the text colour
        // The text's colour while the button is disabled; none: the text colour at half strength.
        std::optional<Colors::Name> disabledTextColor;
    };

    IconTextButton(const QString& text, Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(Look look);
    // The colour the text is drawn in now (it depends on whether the button is enabled).
    QColor currentTextColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString shownText() const;
    int textWidth() const;
    QSize contentSize() const;

    Look m_look;
    bool m_hovered = false;
};

} // namespace tivora

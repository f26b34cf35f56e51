#pragma once

#include <QPushButton>

namespace tivora {

// A screen's main action in the prominent look: a rounded button filled with the accent colour, its
// text in the colour drawn on the accent. Drawn by the program, so that every desktop style (Fusion
// draws a default button plain) shows it the same, in light and dark palettes. It stays a push
// button: the default button, its shortcuts and clicks work as for any other. The text is plain text.
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

    // The fill and the text colour as drawn now (they follow the palette and the enabled state).
    QColor fillColor() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

} // namespace tivora

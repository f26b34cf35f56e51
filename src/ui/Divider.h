#pragma once

#include <QFrame>

namespace tivora {

// A horizontal divider line, one point high, in the palette's separator colour. It reads the colour
// when it paints, so it follows a change between the light and the dark palette.
class Divider : public QFrame {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tivora

#pragma once

#include "details/SerialNumbersState.h"
#include "ui/HoverFade.h"

#include <QWidget>
#include <optional>

namespace tivora {

// The serial-number list's rows, painted in a monospaced body font: the serial number (or "Copied" in
// green while its confirmation shows) and the in-date at the right. The row under the pointer is
// tinted grey, fading in and out; a click on a serial number copies it to the clipboard.
class SerialNumberRows : public QWidget {
    Q_OBJECT

public:
    explicit SerialNumberRows(SerialNumbersState& state, QWidget* parent = nullptr);

    void refresh();
    std::optional<std::size_t> rowAt(const QPoint& pos) const;
    QRect rowRect(std::size_t row) const;
    QRect serialCell(std::size_t row) const;

    QSize sizeHint() const override;
    const HoverFade& hoverFade() const { return *m_fade; }

    static constexpr int dateWidth = 120;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int rowHeight() const;

    SerialNumbersState& m_state;
    std::vector<SerialNumber> m_sorted;
    HoverFade* m_fade = nullptr;
};

} // namespace tivora

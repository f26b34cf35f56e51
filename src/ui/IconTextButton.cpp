/*
 * Measures and paints a button from its Look. Measuring and painting share contentSize and
 * textWidth, so the size given to the layout is the size the painting expects. paintEvent works
 * from back to front: shadow, fill, symbol and text from left to right, then the focus ring. A
 * horizontal position runs through the symbol and text steps, each moving it on for the next.
 * Hover is kept in a flag set by the enter and leave events, while pressed, enabled and focus
 * states are read from Qt at paint time.
 */
#include "ui/IconTextButton.h"

#include "ui/FocusRing.h"
#include "ui/Icons.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tivora {

namespace {

// The shadow under a filled button: black at 0.1, two pixels soft, one pixel down.
constexpr qreal shadowOpacity = 0.1;
constexpr int shadowRadius = 2;
constexpr int shadowOffset = 1;

} // namespace

IconTextButton::IconTextButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look)) {
    // Qt reads "&" in a button's text as a mnemonic; doubled, it stays the character it is.
    setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconTextButton::setLook(Look look) {
    m_look = std::move(look);
    // The new look may change symbol, gap or padding, so the layout has to ask for the size again;
    // the repaint covers looks that differ only in colour.
    updateGeometry();
    update();
}

QColor IconTextButton::currentTextColor() const {
    if (isEnabled()) {
        return Colors::color(m_look.textColor, palette());
    }
    if (m_look.disabledTextColor) {
        return Colors::color(*m_look.disabledTextColor, palette());
    }
    return Colors::withOpacity(Colors::color(m_look.textColor, palette()), 0.5);
}

QString IconTextButton::shownText() const {
    // Undoes the doubling done in the constructor, so measuring and drawing work on the characters
    // the user sees: "A && B" is stored, "A & B" is shown.
    return text().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int IconTextButton::textWidth() const {
    // Rounded up from the exact advance, so the text is never cut by a fraction of a pixel.
    return shownText().isEmpty() ? 0 : qCeil(QFontMetricsF(font()).horizontalAdvance(shownText()));
}

// The gap counts only between two things: with a 16 pixel symbol, a gap of 4 and a text 40 wide
// the width is 60, and without text it is 16.
QSize IconTextButton::contentSize() const {
    const QFontMetrics metrics(font());
    const int textWidth = this->textWidth();
    int width = textWidth;
    int height = metrics.height();
    if (!m_look.symbol.isEmpty()) {
        width += m_look.iconSize + (textWidth > 0 ? m_look.gap : 0);
        height = std::max(height, m_look.iconSize);
    }
    return {width, height};
}

// With the constants above, a shadow adds 4 pixels to the width (2 on each side) and 3 to the
// height (all at the bottom). paintEvent takes the same amounts off again to find the fill, so the
// two must change together.
QSize IconTextButton::sizeHint() const {
    const QSize content = contentSize();
    const QMargins& padding = m_look.padding;
    // A shadow takes room of its own around the fill.
    const QSize shadow = m_look.shadow ? QSize(2 * shadowRadius, shadowRadius + shadowOffset) : QSize(0, 0);
    return QSize(content.width() + padding.left() + padding.right(),
                 content.height() + padding.top() + padding.bottom()) +
           shadow;
}

QSize IconTextButton::minimumSizeHint() const {
    return sizeHint();
}

void IconTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    QRectF frame = QRectF(rect());
    if (m_look.shadow) {
        frame.adjust(shadowRadius, 0, -shadowRadius, -(shadowRadius + shadowOffset));
    }
    if (m_look.fill) {
        QPainterPath path;
        path.addRoundedRect(frame, m_look.cornerRadius, m_look.cornerRadius);
        if (m_look.shadow) {
            // A few widening rings of faint black stand in for a blurred shadow.
            for (int ring = shadowRadius; ring >= 1; --ring) {
                // Two rings, 2 and then 1 pixel wider than the fill, are each painted at 0.1 / 2 =
                // 0.05. Where they overlap, next to the fill, the black adds up to nearly 0.1 and
                // it thins out towards the edge.
                QPainterPath ringPath;
                ringPath.addRoundedRect(frame.translated(0, shadowOffset).adjusted(-ring, -ring, ring, ring),
                                        m_look.cornerRadius + ring, m_look.cornerRadius + ring);
                painter.fillPath(ringPath, Colors::withOpacity(Qt::black, shadowOpacity / shadowRadius));
            }
        }
        QColor fill = Colors::withOpacity(Colors::color(*m_look.fill, pal), m_look.fillOpacity);
        // Pressed is tested first, so a button held down under the pointer darkens instead of
        // showing the hover tint.
        if (isDown()) {
            fill = fill.darker(115);
        } else if (m_hovered && isEnabled()) {
            fill = fill.lighter(105);
        }
        painter.fillPath(path, fill);
    } else if (isDown()) {
        // With no fill to darken, a press fades the symbol and text instead. The setting lasts
        // until the focus ring resets it.
        painter.setOpacity(0.6);
    }

    const QSize content = contentSize();
    const QRectF inner = frame.marginsRemoved(QMarginsF(m_look.padding));
    // A button narrower than its content starts at the left padding; a negative offset would push
    // the symbol out over the edge.
    qreal x = inner.left() + std::max<qreal>(0, (inner.width() - content.width()) / 2.0);
    const qreal centreY = inner.center().y();
    const QColor textColor = currentTextColor();
    const QColor iconColor =
        m_look.iconColor && isEnabled() ? Colors::color(*m_look.iconColor, pal) : textColor;
    // Moves x past the symbol and its gap, so the place of each call matters: before the text for
    // a leading symbol, after it for a trailing one.
    const auto drawIcon = [&] {
        Icons::paint(&painter, QRectF(x, centreY - m_look.iconSize / 2.0, m_look.iconSize, m_look.iconSize),
                     m_look.symbol, iconColor);
        x += m_look.iconSize + (shownText().isEmpty() ? 0 : m_look.gap);
    };
    const bool hasIcon = !m_look.symbol.isEmpty();
    if (hasIcon && m_look.iconPosition == IconPosition::leading) {
        drawIcon();
    }
    if (!shownText().isEmpty()) {
        const QFontMetrics metrics(font());
        const int textWidth = this->textWidth();
        // A trailing symbol keeps its room and the text gives way: 50 pixels inside the padding,
        // less 16 for the symbol and 4 for the gap, leave 30 for the text.
        const qreal available =
            inner.right() - x -
            (hasIcon && m_look.iconPosition == IconPosition::trailing ? m_look.iconSize + m_look.gap : 0);
        // Centring may leave the text half a pixel short of its width; only a real shortage elides it.
        const bool fits = textWidth <= available + 0.5;
        const QString shown =
            fits ? shownText() : metrics.elidedText(shownText(), Qt::ElideRight, std::max(0, int(available)));
        painter.setFont(font());
        painter.setPen(textColor);
        const QRectF textRect(x, inner.top(), fits ? textWidth : std::max<qreal>(0, available),
                              inner.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += textRect.width() + (hasIcon ? m_look.gap : 0);
    }
    if (hasIcon && m_look.iconPosition == IconPosition::trailing) {
        drawIcon();
    }
    if (hasFocus()) {
        // Back to full strength, or the ring of a pressed borderless button would be drawn at 0.6.
        painter.setOpacity(1.0);
        const qreal radius = std::max<qreal>(m_look.cornerRadius, 4);
        if (m_look.fill) {
            FocusRing::paint(painter, frame, textColor, radius);
        } else {
            FocusRing::paint(painter, frame, pal, radius);
        }
    }
}

void IconTextButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The text's width and height come from the font, so a new font makes the old size hint stale.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
}

void IconTextButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconTextButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace tivora

/*
 * Builds and runs a modal-looking layer over its parent widget: a translucent backdrop, a centred
 * card and a fade between hidden and visible. The constructor wires everything once and leaves the
 * layer hidden; after that setShown drives one opacity animation, whose finished handler does the
 * actual hiding. Cancel button, backdrop click and Escape all end in the same cancelRequested
 * signal. That signal changes nothing here, so the layer stays up until its owner calls
 * setShown(false). The event filter on the parent keeps the layer the parent's size.
 */
#include "preferences/ui/RecordingOverlay.h"

#include "preferences/ui/KeyRecorderView.h"
#include "ui/Colors.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tivora {

namespace {

constexpr int fadeMs = 200;

// The card: rounded (12) on the window colour.
class Card : public QWidget {
public:
    Card(qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius) {}

protected:
    // Fills only the rounded path, so the corners outside it stay transparent and the backdrop
    // shows through. The colour is looked up at each paint from the current palette.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, Colors::color(Colors::Name::windowBackground, palette()));
    }

private:
    qreal m_radius;
};

// The recording mark: a red dot of 12 with padding 8, inside a red ring of line width 2.
class RecordingMark : public QWidget {
public:
    explicit RecordingMark(QWidget* parent)
        : QWidget(parent) {
        // 12 for the dot plus 8 on both sides gives a fixed square of 28.
        const int side = 12 + 2 * 8;
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor red = Colors::color(Colors::Name::red, palette());
        const qreal line = 2;
        painter.setPen(QPen(red, line));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its outline, so the rectangle is inset by half the line: 1 on each
        // side leaves 26, and the ring's outer edge then just reaches 28 without being clipped.
        painter.drawEllipse(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2));
        const qreal dot = 12;
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        // Centred on the widget: 28 / 2 - 6 puts the dot from 8 to 20 on both axes.
        painter.drawEllipse(
            QRectF(QPointF(width() / 2.0 - dot / 2, height() / 2.0 - dot / 2), QSizeF(dot, dot)));
    }
};

} // namespace

// The parent must not be null, since its events are filtered below. Members initialise in
// declaration order, which matters here: the card exists before the recorder and button that are
// its children, and the opacity effect before the animation that targets it.
RecordingOverlay::RecordingOverlay(QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(12, this))
    , m_recorder(new KeyRecorderView(m_card))
    , m_cancel(new QPushButton(tr("Cancel", "Cancel button for shortcut recording"), m_card))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this)) {
    auto* shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor(0, 0, 0, qRound(0.2 * 255)));
    shadow->setBlurRadius(10 * 2);
    shadow->setOffset(0, 2);
    m_card->setGraphicsEffect(shadow);
    // With the side margins of 24 this leaves at most 252 for the texts, which is why the
    // instruction and hint wrap.
    m_card->setMaximumWidth(300);

    auto* title = centredLabel(tr("Recording Keyboard Shortcut", "Title for shortcut recording dialog"),
                               TextStyles::font(TextStyles::Style::headline),
                               Colors::color(Colors::Name::primary, m_card->palette()), m_card);
    auto* instruction =
        centredLabel(tr("Press a key combination", "Instruction for recording keyboard shortcut"),
                     TextStyles::font(TextStyles::Style::subheadline),
                     Colors::color(Colors::Name::secondary, m_card->palette()), m_card);
    instruction->setWordWrap(true);
    auto* hint = centredLabel(tr("Or press Escape to cancel", "Alternative way to cancel shortcut recording"),
                              TextStyles::font(TextStyles::Style::caption),
                              Colors::color(Colors::Name::secondary, m_card->palette()), m_card);
    hint->setWordWrap(true);
    m_cancel->setFocusPolicy(Qt::NoFocus); // the keyboard stays with the recorder

    auto* mark = new QVBoxLayout();
    mark->setSpacing(16);
    mark->setContentsMargins(0, 10, 0, 10);
    mark->addWidget(new RecordingMark(m_card), 0, Qt::AlignHCenter);
    mark->addWidget(instruction);

    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(20);
    card->addWidget(title);
    card->addLayout(mark);
    card->addWidget(m_recorder, 0, Qt::AlignHCenter);
    card->addWidget(m_cancel, 0, Qt::AlignHCenter);
    card->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // Equal stretches above and below keep the card vertically centred at any height.
    layout->addStretch(1);
    layout->addWidget(m_card, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_cancel, &QPushButton::clicked, this, &RecordingOverlay::cancelRequested);
    // Escape when the recorder has lost the keyboard (it takes Escape itself while it has it).
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Fires only while the focus is on the overlay or one of its children. It starts disabled, and
    // setShown switches it together with the visibility.
    m_escape->setContext(Qt::WidgetWithChildrenShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &RecordingOverlay::cancelRequested);

    setGraphicsEffect(m_opacity);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Runs at the end of both fades, hence the check: only a completed fade-out hides the widget.
    // Stopping the animation early does not emit finished, so a fade-out overtaken by a new show
    // cannot hide the layer.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_shown) {
            hide();
        }
    });
    parent->installEventFilter(this);
    // An explicit hide keeps the parent's own show() from bringing the overlay up with its other
    // children.
    hide();
}

// Repeating the current state returns early, so a second call does not restart a running fade.
void RecordingOverlay::setShown(bool shown) {
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    // Off while fading out: the screen's own Escape must not meet a second one.
    m_escape->setEnabled(shown);
    m_fade->stop();
    // A fade-out starts from the opacity reached so far: closed at 0.4 during the fade-in, it runs
    // from 0.4 to 0 without a jump. Showing overrides this below and begins at 0.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        // Set before show(), so the first frame is not drawn at whatever opacity was left over.
        m_opacity->setOpacity(0.0);
        m_fade->setStartValue(0.0);
        setGeometry(parentWidget()->rect());
        show();
        // Puts the layer above siblings that were created or raised later.
        raise();
    }
    m_fade->start();
}

bool RecordingOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The event is only observed; passing it on lets the parent handle its own resize as usual.
    return QWidget::eventFilter(watched, event);
}

void RecordingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.3 * 255)));
}

// The card is a direct child, so its geometry and the event position share the overlay's
// coordinates. A press the card leaves unhandled arrives here too and is told apart by that test.
// Accepting every press stops it from travelling on to the screen underneath.
void RecordingOverlay::mousePressEvent(QMouseEvent* event) {
    // The card takes its own clicks; a click anywhere else on the backdrop cancels.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        Q_EMIT cancelRequested();
    }
    event->accept();
}

} // namespace tivora

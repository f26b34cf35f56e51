/*
 * Shows a row of joined buttons of which at most one is selected. The segments paint only their
 * titles and focus rings; the control paints the ground, the selection, the dividing lines and the
 * outline beneath them. The exclusive button group holds the selection, and each button's id is
 * its position, so an index can go straight to the group. Clicks reach activated through the
 * group, while setCurrentIndex changes the selection without it.
 */
#include "ui/SegmentedControl.h"

#include "ui/Colors.h"
#include "ui/FocusRing.h"
#include "ui/Metrics.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tivora {

namespace {

constexpr int segmentHorizontalPadding = 10;
constexpr int segmentVerticalPadding = 3;

// One segment: its title only; the control paints the frame and the selection behind it.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent)
        : QAbstractButton(parent) {
        // Doubled so that Qt makes no shortcut of it: R&D is stored as R&&D, and title turns it
        // back for measuring and drawing.
        setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString title() const { return text().replace(QStringLiteral("&&"), QStringLiteral("&")); }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(title()) + 2 * segmentHorizontalPadding,
                metrics.height() + 2 * segmentVerticalPadding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette pal = palette();
        QColor color =
            isChecked() ? pal.color(QPalette::HighlightedText) : Colors::color(Colors::Name::primary, pal);
        if (!isEnabled()) {
            color = Colors::withOpacity(color, 0.5);
        }
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(title(), Qt::ElideRight, width() - 4));
        if (hasFocus()) {
            if (isChecked()) {
                // A selected segment lies on the highlight fill, so its ring takes the colour of
                // the text drawn there.
                FocusRing::paint(painter, QRectF(rect()), pal.color(QPalette::HighlightedText));
            } else {
                FocusRing::paint(painter, QRectF(rect()), pal);
            }
        }
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // inside the frame's line
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles.at(i), this);
        m_group->addButton(segment, i);
        layout->addWidget(segment);
        // The fill and the lines beside it belong to the control, so a changed check must repaint
        // more than the segment itself.
        connect(segment, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
    }
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

int SegmentedControl::count() const {
    return int(m_group->buttons().size());
}

int SegmentedControl::currentIndex() const {
    // This is -1 while no segment is checked, as after construction.
    return m_group->checkedId();
}

void SegmentedControl::setCurrentIndex(int index) {
    // An exclusive group keeps one button checked; clearing takes a moment out of it.
    m_group->setExclusive(false);
    for (int i = 0; i < count(); ++i) {
        // An index without a segment, such as -1, leaves them all unchecked.
        m_group->button(i)->setChecked(i == index);
    }
    m_group->setExclusive(true);
    update();
}

QAbstractButton* SegmentedControl::segment(int index) const {
    return m_group->button(index);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, Metrics::fieldRadius, Metrics::fieldRadius);
    painter.fillPath(path, Colors::color(Colors::Name::controlBackground, pal));

    const int selected = currentIndex();
    painter.save();
    // The clip rounds the outer corners of the fill when the first or last segment is selected.
    painter.setClipPath(path);
    if (selected >= 0) {
        painter.fillRect(segment(selected)->geometry(), pal.color(QPalette::Highlight));
    }
    // Lines between neighbours, except beside the selection.
    painter.setPen(QPen(Colors::color(Colors::Name::separator, pal), 1));
    for (int i = 1; i < count(); ++i) {
        if (i == selected || i - 1 == selected) {
            continue;
        }
        const QRect left = segment(i)->geometry();
        // This is the middle of the neighbour's last pixel column: a segment starting at 51 gives
        // 50.5. bottom() is the last pixel inside, so - 3 leaves the same 4 pixels free as at the
        // top.
        const qreal x = left.left() - 0.5;
        painter.drawLine(QPointF(x, left.top() + 4), QPointF(x, left.bottom() - 3));
    }
    painter.restore();
    // The outline is drawn after restore because the clip would cut off the outer half of its
    // line. restore also brings back the earlier pen, so it is set again.
    painter.setPen(QPen(Colors::color(Colors::Name::separator, pal), 1));
    painter.drawPath(path);
}

} // namespace tivora

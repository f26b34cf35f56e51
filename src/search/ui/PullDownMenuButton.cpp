/*
 * Draws a one-line value field with a down chevron and opens a popup menu under it when clicked.
 * The entries come from a callback that runs at each click, so the menu shows the state of that
 * moment. Choosing an entry runs its own action; the shown text changes only when the owner calls
 * setValueText. At most one menu is tracked in m_menu, which goes back to null when that menu is
 * destroyed.
 */
#include "search/ui/PullDownMenuButton.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtMath>

namespace tivora {

namespace {

// Points, times the content scale.
constexpr qreal fieldHeight = 30;
constexpr qreal horizontalPadding = 10;
constexpr qreal cornerRadius = 6;

// Menu texts are data: '&' would otherwise mark a mnemonic and vanish.
QString literalMenuText(QString text) {
    // "R&D" becomes "R&&D", which the menu shows as "R&D" again. The text is taken by value, so
    // the entry's title stays unchanged.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

PullDownMenuButton::PullDownMenuButton(Entries entries, qreal scale, QWidget* parent)
    : QAbstractButton(parent)
    , m_entries(std::move(entries))
    , m_scale(scale) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &PullDownMenuButton::openMenu);
}

void PullDownMenuButton::setValueText(const QString& text) {
    if (text != m_valueText) {
        m_valueText = text;
        setAccessibleName(text);
        update();
    }
}

QSize PullDownMenuButton::sizeHint() const {
    const QFont font = TextStyles::font(TextStyles::Style::body, m_scale);
    // Three paddings: left edge, right edge and the gap between text and chevron; the 12 points
    // are the room for the chevron.
    return {qCeil(QFontMetricsF(font).horizontalAdvance(m_valueText)) + 3 * px(horizontalPadding) + px(12),
            px(fieldHeight)};
}

void PullDownMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), px(cornerRadius), px(cornerRadius));
    painter.fillPath(path, pal.color(QPalette::Base));
    if (hasFocus()) {
        painter.setPen(QPen(Colors::color(Colors::Name::accent, pal), 1));
        painter.drawPath(path);
    }
    const QFont caption = TextStyles::font(TextStyles::Style::caption, m_scale);
    const int chevron = Icons::sizeFor(caption, Icons::ImageScale::small);
    const QRect content = rect().adjusted(px(horizontalPadding), 0, -px(horizontalPadding), 0);
    // QRect::right() is left + width - 1, hence the + 1. At scale 1 and width 200 the content ends
    // at x = 190, so a chevron of 10 starts at 180.
    Icons::paint(&painter,
                 QRectF(content.right() + 1 - chevron, (height() - chevron) / 2.0, chevron, chevron),
                 QStringLiteral("chevron.down"), Colors::color(Colors::Name::gray, pal));
    const QRect textRect = content.adjusted(0, 0, -(chevron + px(horizontalPadding)), 0);
    painter.setFont(TextStyles::font(TextStyles::Style::body, m_scale));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_valueText, Qt::ElideRight, textRect.width()));
}

void PullDownMenuButton::openMenu() {
    if (m_menu) {
        m_menu->close();
    }
    auto* menu = new QMenu(this);
    // Closing deletes the menu later, from the event loop, so an old menu can still exist while
    // the new one is being filled.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const PanelMenuEntries entries = m_entries ? m_entries() : PanelMenuEntries{};
    for (const PanelMenuEntry& entry : entries) {
        if (entry.isDivider()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(literalMenuText(entry.title));
        // Only the selected entry is checkable, so the others show no empty check box.
        action->setCheckable(entry.selected);
        action->setChecked(entry.selected);
        action->setEnabled(entry.isEnabled());
        if (entry.isEnabled()) {
            const std::function<void()> run = entry.action;
            connect(action, &QAction::triggered, this, [run] { run(); });
        }
    }
    m_menu = menu;
    // The old menu's destroyed signal may arrive after m_menu already points to its successor; the
    // comparison keeps it from clearing the new pointer.
    connect(menu, &QObject::destroyed, this, [this, menu] {
        if (m_menu == menu) {
            m_menu = nullptr;
        }
    });
    menu->setMinimumWidth(width());
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace tivora

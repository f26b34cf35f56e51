/*
 * Draws the line computed by CatalogStatusLine as a caption label with an icon before it. The
 * model's changed signal leads to refresh(), which reads the whole line again and sets colour,
 * text and visibility together. A palette change takes the same path, because the colour is
 * resolved from the palette at that moment and is fixed in the icon's pixmap.
 */
#include "search/ui/CatalogStatusView.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tivora {

CatalogStatusView::CatalogStatusView(CatalogStatusLine::Source source, CatalogStatusLine::Clock clock,
                                     NotificationCenter& notifications, QWidget* parent)
    : QWidget(parent)
    , m_line(std::move(source), std::move(clock), notifications) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(TextStyles::font(TextStyles::Style::caption));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    // The connection catches only signals emitted from here on, so the direct call after it draws
    // the first state.
    connect(&m_line, &CatalogStatusLine::changed, this, &CatalogStatusView::refresh);
    refresh();
}

QString CatalogStatusView::text() const {
    return m_text->text();
}

void CatalogStatusView::refresh() {
    const auto line = m_line.line();
    const bool stale = line.state == CatalogStatusLine::State::stale;
    const QColor color = Colors::color(stale ? Colors::Name::orange : Colors::Name::secondary, palette());
    setTextColor(m_text, color);
    m_text->setText(line.text);
    // An empty line hides the text, and since it is not stale either, the icon goes with it.
    m_text->setVisible(line.state != CatalogStatusLine::State::empty);
    if (stale) {
        m_icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), color,
                                        Icons::sizeFor(m_text->font(), Icons::ImageScale::small),
                                        devicePixelRatioF()));
    }
    m_icon->setVisible(stale);
}

void CatalogStatusView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

} // namespace tivora

/*
 * Lays out one preferences line in reading order: symbol, title, free space and the caller's
 * control, which becomes a child of the row and is deleted with it.
 */
#include "preferences/ui/PreferenceRow.h"

#include "ui/Colors.h"
#include "ui/Icons.h"
#include "ui/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace tivora {

PreferenceRow::PreferenceRow(const QString& icon, const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_content(content) {
    const QFont body = TextStyles::font(TextStyles::Style::body);
    auto* symbol = new QLabel(this);
    const int iconWidth = 24;
    symbol->setFixedWidth(iconWidth);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(Icons::pixmap(icon, Colors::color(Colors::Name::accent, palette()),
                                    Icons::sizeFor(body, Icons::ImageScale::large), devicePixelRatioF()));

    // Plain text, so a title holding markup characters is shown as written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(body);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    // The expanding spacer takes up the free width and so pushes a control that does not expand
    // itself to the trailing edge.
    layout->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    content->setParent(this);
    layout->addWidget(content);
}

} // namespace tivora

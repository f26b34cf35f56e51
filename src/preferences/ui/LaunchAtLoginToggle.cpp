#include "preferences/ui/LaunchAtLoginToggle.h"

#include "preferences/LaunchAtLoginModel.h"
#include "ui/Colors.h"
#include "ui/ControlContrast.h"
#include "ui/PlainLabel.h"
#include "ui/TextStyles.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tivora {

LaunchAtLoginToggle::LaunchAtLoginToggle(LaunchAtLoginModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_switch(new QCheckBox(tr("Enable", "Toggle for launch at login"), this))
    , m_error(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_switch); // fills the width; drawn right to left, so the box trails
    layout->addWidget(m_error, 0, Qt::AlignRight);

    m_switch->setFont(TextStyles::font(TextStyles::Style::body));
    ControlContrast::apply(m_switch);
    m_switch->setLayoutDirection(Qt::RightToLeft); // the box trails its label, like a switch
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_error->setFont(TextStyles::font(TextStyles::Style::caption));
    setTextColor(m_error, Colors::Name::red);

    // A click asks the service; the box then shows what the service reports.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool wanted) { m_model.setLaunchAtLogin(wanted); });
    connect(&m_model, &LaunchAtLoginModel::changed, this, &LaunchAtLoginToggle::refresh);
    refresh();
}

void LaunchAtLoginToggle::refresh() {
    m_switch->setChecked(m_model.isEnabled());
    m_error->setText(m_model.errorMessage().value_or(QString()));
    m_error->setVisible(m_model.errorMessage().has_value());
}

} // namespace tivora

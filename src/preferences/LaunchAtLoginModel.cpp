#include "preferences/LaunchAtLoginModel.h"

#include "platform/LoginItemService.h"

namespace tivora {

LaunchAtLoginModel::LaunchAtLoginModel(LoginItemService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_isEnabled(service.isEnabled()) {}

void LaunchAtLoginModel::setLaunchAtLogin(bool wanted) {
    m_errorMessage = wanted ? m_service.enable() : m_service.disable();
    m_isEnabled = m_service.isEnabled();
    // Always announced: the switch the user just moved may have to move back.
    Q_EMIT changed();
}

} // namespace tivora

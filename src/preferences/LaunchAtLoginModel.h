#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace tivora {

class LoginItemService;

// The state behind the open-at-login switch: its position is always what the login-item service
// reports, read again after every change, and a failed change leaves its message until the next
// successful one. Main thread only.
class LaunchAtLoginModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY changed)

public:
    // Reads the service's status now, with no error text. `service` must outlive the model.
    explicit LaunchAtLoginModel(LoginItemService& service, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

    // Asks the service for `wanted`, keeps its error (or clears the old one), then reads the status.
    void setLaunchAtLogin(bool wanted);

Q_SIGNALS:
    void changed();

private:
    LoginItemService& m_service;
    bool m_isEnabled = false;
    std::optional<QString> m_errorMessage;
};

} // namespace tivora

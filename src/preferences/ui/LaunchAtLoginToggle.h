#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tivora {

class LaunchAtLoginModel;

// The open-at-login switch of the preferences: "Enable", and under it, in red, why the last change
// failed. The switch shows what the login-item service reports after each change, not the position the
// user moved it to.
class LaunchAtLoginToggle : public QWidget {
    Q_OBJECT

public:
    // `model` must outlive the widget.
    LaunchAtLoginToggle(LaunchAtLoginModel& model, QWidget* parent = nullptr);

    QCheckBox* switchButton() const { return m_switch; }
    QLabel* errorLabel() const { return m_error; }

private:
    void refresh();

    LaunchAtLoginModel& m_model;
    QCheckBox* m_switch;
    QLabel* m_error;
};

} // namespace tivora

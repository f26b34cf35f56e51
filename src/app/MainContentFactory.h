#pragma once

class QWidget;

namespace tivora {

class AuthManager;
class UserSettings;

// The panel's signed-in content, built fresh at every installation. `settings` stays alive at least as
// long as the content.
QWidget* makeMainContent(AuthManager& authManager, UserSettings& settings);

} // namespace tivora

#pragma once

class QWidget;

namespace tivora {

class AppContext;
class UserSettings;

// The panel's signed-in content, built fresh at every installation from the application's objects.
// `settings` stays alive at least as long as the content.
QWidget* makeMainContent(AppContext& context, UserSettings& settings);

} // namespace tivora

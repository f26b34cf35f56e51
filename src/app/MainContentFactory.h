#pragma once

class QWidget;

namespace tivora {

class AppContext;
class PanelHost;
class UserSettings;

// The panel's signed-in content (MainContentView), built fresh at every installation from the
// application's objects. `settings` and `host` stay alive at least as long as the content.
QWidget* makeMainContent(AppContext& context, UserSettings& settings, PanelHost& host);

} // namespace tivora

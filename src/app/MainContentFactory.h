#pragma once

class QWidget;

namespace tivora {

class AppContext;
class PanelHost;
class UserSettings;

// The panel's signed-in content, built fresh at every installation from the application's objects.
// `settings` and `host` (the panel and the application around it) outlive the content.
QWidget* makeMainContent(AppContext& context, UserSettings& settings, PanelHost& host);

} // namespace tivora

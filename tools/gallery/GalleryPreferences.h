#pragma once

#include <QWidget>
#include <functional>

namespace tivora {
class PreferencesView;
class UserSettings;
} // namespace tivora

namespace tivora::gallery {

// The preferences screen editing `settings`, over the gallery's own catalogue (warehouses loaded),
// session, login items and hot key, as the main content's overlay shows it.
PreferencesView* preferencesView(UserSettings& settings, std::function<void()> dismiss, QWidget* parent);

} // namespace tivora::gallery

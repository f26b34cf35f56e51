#include "app/MainContentFactory.h"

#include "search/TivoraView.h"

namespace tivora {

QWidget* makeMainContent(AuthManager& /*authManager*/, UserSettings& settings) {
    auto* view = new TivoraView(&settings);
    view->handleAppear();
    return view;
}

} // namespace tivora

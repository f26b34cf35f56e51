#include "app/MainContentFactory.h"

#include "app/AppContext.h"
#include "search/ui/TivoraView.h"

namespace tivora {

QWidget* makeMainContent(AppContext& context, UserSettings& settings, PanelHost& /*host*/) {
    TivoraView* view = context.makeSearchView(&settings);
    view->model().handleAppear();
    return view;
}

} // namespace tivora

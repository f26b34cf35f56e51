#include "app/MainContentFactory.h"

#include "app/AppContext.h"
#include "search/ui/TivoraView.h"

namespace tivora {

QWidget* makeMainContent(AppContext& context, UserSettings& settings) {
    TivoraView* view = context.makeSearchView(&settings);
    view->model().handleAppear();
    return view;
}

} // namespace tivora

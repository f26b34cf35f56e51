#include "GalleryRegistry.h"

namespace tivora::gallery {

namespace {

// A function-local list: the registrations of other files run during static initialization, in an
// order the language leaves open.
std::vector<std::function<void(Registry&)>>& areas() {
    static std::vector<std::function<void(Registry&)>> list;
    return list;
}

} // namespace

Registration::Registration(std::function<void(Registry&)> addPages) {
    areas().push_back(std::move(addPages));
}

Registry Registration::collect() {
    Registry registry;
    for (const auto& addPages : areas()) {
        addPages(registry);
    }
    return registry;
}

} // namespace tivora::gallery

#pragma once

#include "models/ProductSearchParameters.h"

#include <functional>

namespace tivora {

// The search view's parameters as a child view reads and writes them: `get` answers the current
// parameters, `set` replaces them (and starts no search).
struct SearchParamsBinding {
    std::function<ProductSearchParameters()> get;
    std::function<void(const ProductSearchParameters&)> set;
};

} // namespace tivora

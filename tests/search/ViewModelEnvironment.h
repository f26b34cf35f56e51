#pragma once

#include "financing/FinancingCache.h"
#include "financing/FinancingService.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "search/TivoraViewModel.h"
#include "services/PopularAccessoriesCache.h"

namespace tivora::test {

// The process-wide objects, as the application hands them to the search screen.
inline TivoraViewModel::Environment viewModelEnvironment() {
    return {NotificationCenter::defaultCenter(), UserDefaults::standard(), FinancingCache::shared(),
            FinancingService::shared(), PopularAccessoriesCache::shared()};
}

} // namespace tivora::test

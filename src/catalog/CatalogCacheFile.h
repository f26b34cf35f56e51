#pragma once

#include <QString>

namespace tivora {

// Where the last downloaded catalogue document is kept between runs.
class CatalogCacheFile {
public:
    // "<cache folder>/com.kelmo.Tivora/catalog.json". The folder is created on every call, owner-only,
    // because the file holds purchase prices; a failure to create it is ignored here and shows up when
    // the file is written.
    static QString path();
    static QString folder();
};

} // namespace tivora

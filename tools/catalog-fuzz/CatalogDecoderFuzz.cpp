// Feeds arbitrary bytes to the catalogue decoder and indexes what decodes: neither may crash, and a
// decoded catalogue must index and search.
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto catalog = tivora::CatalogDecoder::decode(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!catalog) {
        return 0;
    }
    const tivora::CatalogIndex index(std::move(*catalog));
    tivora::ProductSearchParameters parameters;
    (void)index.search(parameters);
    parameters.searchText = QStringLiteral("a 1");
    (void)index.search(parameters);
    for (const auto& location : index.catalog().locations) {
        parameters.warehouse = location.name;
        (void)index.search(parameters);
    }
    for (const auto& entry : index.entries()) {
        (void)index.warehouseStock(entry.item->code);
    }
    (void)index.parentCategories();
    return 0;
}

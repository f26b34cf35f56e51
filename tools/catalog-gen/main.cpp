// Writes a generated catalogue document to standard output:
//   tivora-catalog-gen [items] [locations] [seed]
#include "catalog-gen/CatalogGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // Arguments left out fall back one by one to the realistic size and to seed 1.
    const int items = argc > 1 ? std::atoi(argv[1]) : tivora::gen::kRealisticItems;
    const int locations = argc > 2 ? std::atoi(argv[2]) : tivora::gen::kRealisticLocations;
    const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    // Negative counts must stop here, because the generator converts them to unsigned sizes. Zero
    // is allowed.
    if (items < 0 || locations < 0) {
        std::fprintf(stderr, "usage: tivora-catalog-gen [items] [locations] [seed]\n");
        return 2;
    }
    const std::string json = tivora::gen::generateCatalogJson(items, locations, seed);
    // Writes by length and adds no final newline.
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

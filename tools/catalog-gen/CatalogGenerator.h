#pragma once

#include <cstdint>
#include <string>

namespace tivora::gen {

// A catalogue document that looks like the chain's: electronics names with storage sizes, colours and
// accents, Apple-style codes, groups, APPLE and EXTRA classes (1-3 per item, end-of-life marks among
// them), prices with and without cents, purchase prices (sometimes missing or null) and stock lines at
// most locations. The same arguments always give the same bytes.
std::string generateCatalogJson(int items, int locations, std::uint64_t seed);

// The two sizes the benchmarks use.
inline constexpr int kRealisticItems = 20000;
inline constexpr int kRealisticLocations = 15;
inline constexpr int kLargeItems = 100000;
inline constexpr int kLargeLocations = 30;

} // namespace tivora::gen

#pragma once

#include <QString>

namespace tivora {

// The colour of a result row's tag, found by comparing the tag with the translated tag texts; the
// first match wins and any other text is gray.
enum class ProductTagColor { green, red, orange, blue, teal, gray };

ProductTagColor productTagColor(const QString& tag);

} // namespace tivora

#pragma once

#include <QString>
#include <QStringView>

namespace tivora {

// The storage sizes named in a product name, "/"-joined in order of appearance ("16GB/512GB"), or ""
// when there are none. A size is whole digits touching one of the units GB, TB, Go, To (case as
// written) and standing as a word of its own; digits and word boundaries follow Unicode, as the regular
// expression \b\d+(?:GB|TB|Go|To)\b does with Unicode properties.
QString extractStorageCapacity(QStringView name);

} // namespace tivora

#pragma once

#include <QString>

namespace tivora {

// Texts that a great many products carry alike (categories, subcategories, storage sizes, class lists)
// are kept once for the rest of the process and handed out without a reference count. Copying or
// dropping such a QString then touches no shared counter, which is most of the cost of making a
// hundred thousand products; and a product stays valid after its index is gone. The kept texts are
// the catalogue's small vocabulary, which grows only by texts no earlier catalogue had.
class SharedText {
public:
    // The kept copy of `text`; an empty text comes back as it is. Safe from any thread.
    static QString get(const QString& text);
};

} // namespace tivora

#pragma once

#include <QString>

namespace tivora {

// Texts that a great many products carry alike (categories, subcategories, storage sizes, class lists)
// are kept once for the rest of the process and handed out without a reference count. Copying or
// dropping such a QString then touches no shared counter, which is most of the cost of making a
// hundred thousand products; and a product stays valid after its index is gone. The kept texts are
// the catalogue's small vocabulary, which grows only by texts no earlier catalogue had.
//
// Such a QString holds outside data (QString::fromRawData): changing it copies it first, as usual, but
// so does QString::utf16(), although it is const. One object shared between threads (an index entry's
// text) must therefore not be asked for utf16() by several threads at once; constData(), copies and
// every read through QStringView are safe.
class SharedText {
public:
    // The kept copy of `text`; an empty text comes back as it is. Safe from any thread.
    static QString get(const QString& text);
};

} // namespace tivora

#pragma once

#include "catalog/Catalog.h"
#include "models/Expected.h"

#include <QByteArrayView>
#include <QString>

namespace tivora {

// Why a catalogue document did not decode. `message` is for logs: it names the failing place but
// never quotes document content.
struct CatalogDecodeError {
    QString message;
};

// Strict decoding of the catalogue document: it yields the whole catalogue or fails as a whole. A
// missing or null required key, a value of the wrong type anywhere, a fraction where a whole number
// is expected (2.0 counts as whole, 2.5 does not) and anything after the document fail it; keys the
// records do not name are ignored.
//
// Safe to call from any thread. The items are parsed in batches on a few threads, so the memory a
// decode takes beyond the document and its records stays small, and nothing of the parse is kept
// once the decode has returned. Running out of memory throws std::bad_alloc (also when the parser is
// the one that ran out), and a thread that cannot start throws std::system_error.
class CatalogDecoder {
public:
    static Expected<Catalog, CatalogDecodeError> decode(QByteArrayView bytes);
};

} // namespace tivora

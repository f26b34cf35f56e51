#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <vector>

namespace tivora {

// Where the items list lies in a catalogue document, and that list cut into runs of whole items of
// about `batchBytes` each, found by a light scan that follows only strings and brackets. The decoder
// parses the rest of the document and each run on its own, so no parser ever holds the whole document
// (a parsed document takes many times the bytes of its text).
//
// The scan checks nothing that parsing checks; it only has to find the right places in a valid
// document. It gives none for a document whose shape it does not follow (not an object, a top-level
// key written with escapes, a last items value that is not a list, an empty element, an unfinished
// string or list); the whole document is then parsed at once, as before, which also names any fault.
struct ItemListLayout {
    // One run of whole items: the bytes between the list's brackets from the first item's first byte
    // to the end of the last one (the commas between them included, none at either end).
    struct Batch {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t firstItem = 0; // number of the run's first item in the whole list
        std::size_t itemCount = 0;
    };

    // The value of the last top-level "items" key: its '[' and one past its ']'.
    std::size_t listBegin = 0;
    std::size_t listEnd = 0;
    std::size_t itemCount = 0;
    std::vector<Batch> batches;

    static std::optional<ItemListLayout> scan(QByteArrayView document, std::size_t batchBytes);
};

} // namespace tivora

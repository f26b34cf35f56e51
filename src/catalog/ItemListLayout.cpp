/*
 * Finds the items list in a JSON document and cuts it into batches of whole items without parsing
 * any value. Scanner moves one shared cursor, m_pos, forward through the top-level keys, stepping
 * over the values it does not need and handing a list under "items" to scanList. A helper that
 * returns false ends the whole scan without a layout. All offsets count from the start of the
 * document, whose bytes are read in place and must stay alive during the scan.
 */
#include "catalog/ItemListLayout.h"

#include <array>
#include <cstring>
#include <string_view>

namespace tivora {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes a scan of a list must stop at; everything else is stepped over in a tight loop.
constexpr std::array<bool, 256> listStops = [] {
    std::array<bool, 256> stops{};
    for (const unsigned char c : std::string_view("\"[]{},")) {
        stops[c] = true;
    }
    return stops;
}();

class Scanner {
public:
    Scanner(const char* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

    std::optional<ItemListLayout> scan(std::size_t batchBytes) {
        skipSpace();
        if (!at('{')) {
            return std::nullopt;
        }
        ++m_pos;
        std::optional<ItemListLayout> layout;
        skipSpace();
        if (at('}')) {
            return std::nullopt;
        }
        for (;;) {
            skipSpace();
            // This is also reached after a comma, so a comma before the closing brace ends the
            // scan here.
            if (!at('"')) {
                return std::nullopt;
            }
            const std::size_t keyBegin = m_pos + 1;
            bool escaped = false;
            if (!skipString(&escaped)) {
                return std::nullopt;
            }
            // A key with escapes might spell "items" in another way; such documents are parsed whole.
            if (escaped) {
                return std::nullopt;
            }
            // The cursor now stands just past the closing quote. With the opening quote at 10, the
            // key "items" begins at 11, the cursor is at 17 and the length is 17 - 1 - 11 = 5.
            const std::string_view key(m_data + keyBegin, m_pos - 1 - keyBegin);
            skipSpace();
            if (!at(':')) {
                return std::nullopt;
            }
            ++m_pos;
            skipSpace();
            if (key == "items" && at('[')) {
                // The last one counts, as for every repeated key.
                ItemListLayout list;
                if (!scanList(batchBytes, list)) {
                    return std::nullopt;
                }
                layout = std::move(list);
            } else if (key == "items") {
                // A later value that is not a list overrides a list found earlier.
                layout.reset();
                if (!skipValue()) {
                    return std::nullopt;
                }
            } else if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (at(',')) {
                ++m_pos;
                continue;
            }
            if (at('}')) {
                // The layout is empty here when no "items" key was met or the last one held no
                // list. Bytes after this brace are not looked at.
                return layout;
            }
            return std::nullopt;
        }
    }

private:
    // False at the end of the document, so callers need no bounds check of their own.
    bool at(char c) const { return m_pos < m_size && m_data[m_pos] == c; }

    void skipSpace() {
        while (m_pos < m_size && isSpace(m_data[m_pos])) {
            ++m_pos;
        }
    }

    // From an opening quote to just past the closing one; false when there is none. A quote ends the
    // string unless an odd number of backslashes stands right before it.
    bool skipString(bool* escaped = nullptr) {
        const std::size_t begin = ++m_pos;
        for (;;) {
            const void* found = std::memchr(m_data + m_pos, '"', m_size - m_pos);
            if (found == nullptr) {
                return false;
            }
            const std::size_t quote = static_cast<std::size_t>(static_cast<const char*>(found) - m_data);
            std::size_t backslashes = 0;
            // One backslash escapes the quote and the search goes on; two are an escaped
            // backslash, so the quote closes the string. Stopping at begin keeps bytes from before
            // the string out of the count.
            while (quote - backslashes > begin && m_data[quote - backslashes - 1] == '\\') {
                ++backslashes;
            }
            m_pos = quote + 1;
            if (backslashes % 2 == 0) {
                if (escaped != nullptr) {
                    *escaped = std::memchr(m_data + begin, '\\', quote - begin) != nullptr;
                }
                return true;
            }
        }
    }

    // One value of any kind; its content is checked by the parser, not here.
    bool skipValue() {
        if (at('"')) {
            return skipString();
        }
        if (at('[') || at('{')) {
            // The cursor stands on the opening bracket, so the first pass raises the depth to 1
            // and it returns to 0 at the matching close. The two kinds of bracket are counted
            // alike.
            std::size_t depth = 0;
            while (m_pos < m_size) {
                const char c = m_data[m_pos];
                // Strings are stepped over whole so that brackets inside them do not count. The
                // cursor is then already past the closing quote and must not move again below.
                if (c == '"') {
                    if (!skipString()) {
                        return false;
                    }
                    continue;
                }
                if (c == '[' || c == '{') {
                    ++depth;
                } else if (c == ']' || c == '}') {
                    if (--depth == 0) {
                        ++m_pos;
                        return true;
                    }
                }
                ++m_pos;
            }
            return false;
        }
        const std::size_t begin = m_pos;
        while (m_pos < m_size && !isSpace(m_data[m_pos]) && m_data[m_pos] != ',' && m_data[m_pos] != '}' &&
               m_data[m_pos] != ']') {
            ++m_pos;
        }
        // An empty run means that no value was there, as when a comma directly follows the colon.
        return m_pos > begin;
    }

    // Whether [begin, end) holds anything but white space.
    bool hasContent(std::size_t begin, std::size_t end) const {
        for (std::size_t i = begin; i < end; ++i) {
            if (!isSpace(m_data[i])) {
                return true;
            }
        }
        return false;
    }

    // The list at m_pos, cut at its top-level commas into runs of about `batchBytes`.
    bool scanList(std::size_t batchBytes, ItemListLayout& list) {
        if (!at('[')) {
            return false;
        }
        list.listBegin = m_pos++;
        std::size_t depth = 0;
        std::size_t itemBegin = m_pos;  // first byte after the '[' or the last top-level comma
        std::size_t batchBegin = m_pos; // first byte of the run being gathered
        std::size_t batchItems = 0;
        const auto closeBatch = [&](std::size_t end) {
            // itemCount must already include this batch's items: with 5 items counted and 2 of
            // them in the batch, its first item is number 3.
            list.batches.push_back({batchBegin, end, list.itemCount - batchItems, batchItems});
            batchItems = 0;
        };
        while (m_pos < m_size) {
            // The cast keeps bytes of 128 and above from turning into negative indexes where char
            // is signed.
            while (m_pos < m_size && !listStops[static_cast<unsigned char>(m_data[m_pos])]) {
                ++m_pos;
            }
            if (m_pos >= m_size) {
                return false;
            }
            switch (m_data[m_pos]) {
            case '"':
                if (!skipString()) {
                    return false;
                }
                // Continues the outer loop, past the increment below, since skipString has already
                // moved on.
                continue;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (depth > 0) {
                    --depth;
                    break;
                }
                // At depth 0 a closing bracket can only be the list's own, so a brace here does
                // not match.
                if (m_data[m_pos] != ']') {
                    return false;
                }
                // The last item has no comma after it, so it is counted here and its batch closed
                // whatever its size. A list with nothing in it passes both tests and gets no
                // batches.
                if (hasContent(itemBegin, m_pos)) {
                    ++list.itemCount;
                    ++batchItems;
                    closeBatch(m_pos);
                } else if (list.itemCount > 0) {
                    return false; // a comma before the closing bracket
                }
                list.listEnd = ++m_pos;
                return true;
            case ',':
                // A comma inside a nested value does not separate items.
                if (depth > 0) {
                    break;
                }
                if (!hasContent(itemBegin, m_pos)) {
                    return false;
                }
                ++list.itemCount;
                ++batchItems;
                itemBegin = m_pos + 1;
                // A batch closes at the first top-level comma at or beyond the wanted size, so no
                // item is split and a batch may run over. With batchBytes 10, a batch from 1 and
                // commas at 7 and 13, the first gives 6 and is passed; the second gives 12, so the
                // batch is [1, 13) and the next begins at 14.
                if (m_pos - batchBegin >= batchBytes) {
                    closeBatch(m_pos);
                    batchBegin = m_pos + 1;
                }
                break;
            default:
                break;
            }
            ++m_pos;
        }
        // The document ended before the list's closing bracket.
        return false;
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<ItemListLayout> ItemListLayout::scan(QByteArrayView document, std::size_t batchBytes) {
    return Scanner(document.data(), static_cast<std::size_t>(document.size())).scan(batchBytes);
}

} // namespace tivora

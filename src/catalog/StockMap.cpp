/*
 * Packs an item's lists of whole numbers into one run of bytes and reads them back by walking it
 * from the start. Builder collects one item between begin() and finish(), numbers its keys in a
 * table shared with the finished maps, and encodes the item in finish(). The readers rely on the
 * exact layout written there: no list stores its byte length, so passing one means stepping over
 * each of its numbers.
 */
#include "catalog/StockMap.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace tivora {

namespace {

// Writes at `out`, which has room for maxVarint bytes; returns the end.
constexpr std::size_t maxVarint = 10;
// Seven bits go into each byte, lowest first, and a set high bit says that more follow: 300
// becomes 0xAC 0x02.
std::uint8_t* writeVarint(std::uint8_t* out, std::uint64_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<std::uint8_t>(value);
    return out;
}

// Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

} // namespace

// The key table is shared with `other`; only the packed bytes are duplicated.
StockMap::StockMap(const StockMap& other)
    : m_keys(other.m_keys)
    , m_size(other.m_size)
    , m_count(other.m_count) {
    if (m_size > 0) {
        m_bytes.reset(new std::uint8_t[m_size]);
        std::memcpy(m_bytes.get(), other.m_bytes.get(), m_size);
    }
}

StockMap& StockMap::operator=(const StockMap& other) {
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves this map as
        // it was.
        StockMap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::optional<StockMap::Line> StockMap::lineForKey(std::uint32_t keyNumber) const {
    // Lists under other keys are stepped over without decoding their numbers. A key occurs at most
    // once (the builder keeps the last list of a repeated key).
    const auto skipVarint = [](const std::uint8_t*& cursor) {
        while (*cursor++ & 0x80) {
        }
    };
    const std::uint8_t* cursor = m_bytes.get();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint64_t head = readVarint(cursor);
        const bool irregular = head & 1;
        const std::uint64_t count = irregular ? readVarint(cursor) : 3;
        if ((head >> 1) != keyNumber) {
            for (std::uint64_t v = 0; v < count; ++v) {
                skipVarint(cursor);
            }
            continue;
        }
        // No later list can have this key, so an irregular list ends the search.
        if (irregular) {
            return std::nullopt;
        }
        Line line;
        // Each read advances the cursor, so these statements must keep the order in which finish()
        // writes the numbers.
        line.stock = unzigzag(readVarint(cursor));
        line.order = unzigzag(readVarint(cursor));
        line.coming = unzigzag(readVarint(cursor));
        return line;
    }
    return std::nullopt;
}

std::optional<StockMap::Line> StockMap::line(QStringView key) const {
    if (!m_keys) {
        return std::nullopt;
    }
    const auto& keys = *m_keys;
    // The table covers the keys of all items from the same builder, so a key found here may still
    // have no list in this map; lineForKey() settles that.
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const QString& k) { return k == key; });
    if (it == keys.end()) {
        return std::nullopt;
    }
    return lineForKey(static_cast<std::uint32_t>(it - keys.begin()));
}

std::vector<StockMap::List> StockMap::lists() const {
    std::vector<List> result;
    result.reserve(m_count);
    const std::uint8_t* cursor = m_bytes.get();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint64_t head = readVarint(cursor);
        List list;
        // The upper bits are the key number and the lowest bit marks an irregular list: head 7 is
        // key 3 with a stored count, head 6 is key 3 with a stock line.
        list.key = (*m_keys)[head >> 1];
        const std::uint64_t count = (head & 1) ? readVarint(cursor) : 3;
        list.values.reserve(count);
        for (std::uint64_t v = 0; v < count; ++v) {
            list.values.push_back(unzigzag(readVarint(cursor)));
        }
        result.push_back(std::move(list));
    }
    return result;
}

StockMap StockMap::fromLists(const std::vector<List>& lists) {
    Builder builder;
    builder.begin();
    for (const List& list : lists) {
        const QByteArray key = list.key.toUtf8();
        const std::uint32_t number = builder.keyNumber(std::string_view(key.constData(), key.size()));
        // The length alone decides the form, so an empty list is stored as an irregular one with
        // count 0.
        if (list.values.size() == 3) {
            builder.addLine(number, {list.values[0], list.values[1], list.values[2]});
        } else {
            builder.addList(number, list.values.data(), list.values.size());
        }
    }
    return builder.finish();
}

StockMap::Builder::Builder()
    : m_keys(std::make_shared<KeyTable>()) {}

std::uint32_t StockMap::Builder::keyNumber(std::string_view key) {
    // Items of a catalogue list their locations in much the same order, each item skipping a few: the
    // key after the item's previous one is tried first, then the key seen at this position in the
    // previous item, and only then the table.
    const std::uint32_t position = m_position++;
    // After key 4 this tries key 5; the first key of an item tries key 0, whatever the previous
    // item ended with.
    const std::uint32_t next = position == 0 ? 0 : m_previousKey + 1;
    if (next < m_keyBytes.size() && m_keyBytes[next] == key) {
        return m_previousKey = next;
    }
    // A hint is renewed only after a table lookup, so it can stem from an older item. It is just a
    // guess, and the bytes are compared before it is used.
    if (position < m_lookupHint.size()) {
        const std::uint32_t hint = m_lookupHint[position];
        if (m_keyBytes[hint] == key) {
            return m_previousKey = hint;
        }
    }
    std::uint32_t number = 0;
    const auto it = m_keyNumbers.find(key);
    if (it != m_keyNumbers.end()) {
        number = it->second;
    } else {
        // The new number is the index in m_keyBytes, m_keys and m_seenInItem alike, so the three
        // must grow together.
        number = static_cast<std::uint32_t>(m_keyBytes.size());
        m_keyBytes.emplace_back(key);
        m_keyNumbers.emplace(std::string(key), number);
        m_keys->push_back(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
        m_seenInItem.push_back(0);
    }
    // Positions answered by the first guess store no hint, so a later position can lie beyond the
    // end of the list. It is then left without one, since appending would file the hint under the
    // wrong position.
    if (position < m_lookupHint.size()) {
        m_lookupHint[position] = number;
    } else if (position == m_lookupHint.size()) {
        m_lookupHint.push_back(number);
    }
    return m_previousKey = number;
}

void StockMap::Builder::begin() {
    m_position = 0;
    // A new stamp makes every key count as unseen without touching m_seenInItem. When the counter
    // wraps to 0, old marks could match again, so they are cleared and stamp 0 stays reserved for
    // "not seen".
    ++m_itemStamp;
    if (m_itemStamp == 0) {
        std::fill(m_seenInItem.begin(), m_seenInItem.end(), 0);
        m_itemStamp = 1;
    }
    m_hasDuplicate = false;
    m_pending.clear();
    m_values.clear();
}

void StockMap::Builder::claimKey(std::uint32_t keyNumber) {
    // The mark already carries this item's stamp when the key has had a list; only then does
    // finish() pay for its pass over duplicates.
    if (m_seenInItem[keyNumber] == m_itemStamp) {
        m_hasDuplicate = true;
    }
    m_seenInItem[keyNumber] = m_itemStamp;
}

void StockMap::Builder::addLine(std::uint32_t keyNumber, const Line& line) {
    claimKey(keyNumber);
    m_pending.push_back({keyNumber, false, line, 0, 0});
}

void StockMap::Builder::addList(std::uint32_t keyNumber, const std::int64_t* values, std::size_t count) {
    claimKey(keyNumber);
    // The start is recorded before the values are appended. It is an index, not a pointer, because
    // m_values may move as it grows.
    m_pending.push_back({keyNumber, true, {}, m_values.size(), count});
    m_values.insert(m_values.end(), values, values + count);
}

StockMap StockMap::Builder::finish() {
    if (m_hasDuplicate) {
        // The last list under a key wins; it takes the place of the first occurrence.
        std::vector<Pending> unique;
        std::unordered_map<std::uint32_t, std::size_t> positionOfKey;
        positionOfKey.reserve(m_pending.size());
        // Keys 4, 7, 4 leave two lists: the second one of key 4, then that of key 7.
        for (const Pending& pending : m_pending) {
            const auto [it, inserted] = positionOfKey.emplace(pending.key, unique.size());
            if (inserted) {
                unique.push_back(pending);
            } else {
                unique[it->second] = pending;
            }
        }
        m_pending = std::move(unique);
    }
    std::size_t room = 0;
    for (const Pending& pending : m_pending) {
        // Worst case per list: head, count and values at full varint length, so a stock line gets
        // (2 + 3) * 10 = 50 bytes. writeVarint() checks no bounds and depends on this.
        room += (2 + (pending.irregular ? pending.valuesCount : 3)) * maxVarint;
    }
    // The buffer only grows and is reused between items, so its size says nothing about the
    // current item; `out` marks the end of the data.
    if (m_encoded.size() < room) {
        m_encoded.resize(room);
    }
    std::uint8_t* out = m_encoded.data();
    for (const Pending& pending : m_pending) {
        out = writeVarint(out, (static_cast<std::uint64_t>(pending.key) << 1) | (pending.irregular ? 1 : 0));
        if (pending.irregular) {
            out = writeVarint(out, pending.valuesCount);
            for (std::size_t v = 0; v < pending.valuesCount; ++v) {
                out = writeVarint(out, zigzag(m_values[pending.valuesBegin + v]));
            }
        } else {
            out = writeVarint(out, zigzag(pending.line.stock));
            out = writeVarint(out, zigzag(pending.line.order));
            out = writeVarint(out, zigzag(pending.line.coming));
        }
    }
    StockMap map;
    // The table is shared, not copied. Keys added for later items go at its end, so the numbers in
    // this map keep their meaning.
    map.m_keys = m_keys;
    map.m_size = static_cast<std::uint32_t>(out - m_encoded.data());
    if (map.m_size > 0) {
        map.m_bytes.reset(new std::uint8_t[map.m_size]);
        std::memcpy(map.m_bytes.get(), m_encoded.data(), map.m_size);
    }
    map.m_count = static_cast<std::uint32_t>(m_pending.size());
    return map;
}

} // namespace tivora

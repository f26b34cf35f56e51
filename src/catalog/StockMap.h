#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tivora {

// An item's stock per location: location code -> list of whole numbers, as the catalogue document
// gives it. A list of exactly three numbers is a stock line (stock, order, coming); lists of any other
// length are kept but are no stock line.
//
// A large catalogue holds millions of these lists, so the map is stored compactly: the keys are
// numbers into a key table shared by the items decoded together (one table per decoding thread), and the
// values are packed as variable-length integers. Reading goes through the functions below; copies are
// cheap-ish and independent of the catalogue they came from.
class StockMap {
public:
    struct Line {
        std::int64_t stock = 0;
        std::int64_t order = 0;
        std::int64_t coming = 0;
        bool operator==(const Line&) const = default;
    };

    // One list of the map with its key, in document order.
    struct List {
        QString key;
        std::vector<std::int64_t> values;
    };

    // Key texts by key number; shared by the maps of one builder.
    using KeyTable = std::vector<QString>;

    StockMap() = default;
    StockMap(const StockMap& other);
    StockMap& operator=(const StockMap& other);
    StockMap(StockMap&&) noexcept = default;
    StockMap& operator=(StockMap&&) noexcept = default;
    // A map made by hand (tests, tools); keys repeat as in a JSON object, the last list winning.
    static StockMap fromLists(const std::vector<List>& lists);

    bool isEmpty() const { return m_count == 0; }
    int size() const { return static_cast<int>(m_count); }

    // The stock line under `key`, when the key holds a list of exactly three numbers.
    std::optional<Line> line(QStringView key) const;
    // Every list of the map, stock lines and others, in document order.
    std::vector<List> lists() const;

    // Fast access by key number (see keyTable()); used by the index.
    const std::shared_ptr<const KeyTable>& keyTable() const { return m_keys; }
    std::optional<Line> lineForKey(std::uint32_t keyNumber) const;
    // Calls `visit(keyNumber, line)` for every stock line, in document order.
    template <typename Visit>
    void forEachLine(Visit&& visit) const;

    // Builds maps; the decoder is the only writer.
    class Builder;

private:
    friend class Builder;
    static std::uint64_t readVarint(const std::uint8_t*& cursor);
    static std::int64_t unzigzag(std::uint64_t value) {
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }

    std::shared_ptr<const KeyTable> m_keys;
    // Per list: varint(key << 1 | irregular); a stock line then has three zigzag varints, an irregular
    // list varint(count) and count zigzag varints.
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::uint32_t m_size = 0;  // bytes
    std::uint32_t m_count = 0; // lists
};

// Collects one item's lists at a time; a key that occurs twice in one object keeps its last list, as a
// dictionary decoded from JSON does.
class StockMap::Builder {
public:
    Builder();
    // Key number for `key`, adding it to the table when new.
    std::uint32_t keyNumber(std::string_view key);
    void begin();
    void addLine(std::uint32_t keyNumber, const Line& line);
    void addList(std::uint32_t keyNumber, const std::int64_t* values, std::size_t count);
    StockMap finish();

private:
    struct Pending {
        std::uint32_t key;
        bool irregular;
        Line line;
        std::size_t valuesBegin;
        std::size_t valuesCount;
    };
    void claimKey(std::uint32_t keyNumber);

    std::shared_ptr<KeyTable> m_keys;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::vector<std::string> m_keyBytes;
    std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> m_keyNumbers;
    std::vector<std::uint32_t> m_lookupHint;
    std::vector<std::uint32_t> m_seenInItem;
    std::uint32_t m_itemStamp = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_previousKey = 0;
    bool m_hasDuplicate = false;
    std::vector<Pending> m_pending;
    std::vector<std::int64_t> m_values;
    std::vector<std::uint8_t> m_encoded;
};

inline std::uint64_t StockMap::readVarint(const std::uint8_t*& cursor) {
    std::uint64_t value = *cursor & 0x7f;
    int shift = 7;
    while (*cursor++ & 0x80) {
        value |= static_cast<std::uint64_t>(*cursor & 0x7f) << shift;
        shift += 7;
    }
    return value;
}

template <typename Visit>
void StockMap::forEachLine(Visit&& visit) const {
    const std::uint8_t* cursor = m_bytes.get();
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint64_t head = readVarint(cursor);
        if (head & 1) {
            const std::uint64_t count = readVarint(cursor);
            for (std::uint64_t v = 0; v < count; ++v) {
                readVarint(cursor);
            }
            continue;
        }
        Line line;
        line.stock = unzigzag(readVarint(cursor));
        line.order = unzigzag(readVarint(cursor));
        line.coming = unzigzag(readVarint(cursor));
        visit(static_cast<std::uint32_t>(head >> 1), line);
    }
}

} // namespace tivora

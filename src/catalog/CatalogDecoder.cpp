#include "catalog/CatalogDecoder.h"

#include "catalog/ItemListLayout.h"
#include "catalog/Parallel.h"
#include "models/WholeNumber.h"
#include "platform/MemoryPrefault.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <simdjson.h>
#include <string>
#include <unordered_map>

namespace tivora {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Short texts that repeat across items (group codes, suppliers, types, class codes) share one QString.
class TextPool {
public:
    QString get(std::string_view text) {
        if (m_lastValid && text == m_lastKey) {
            return m_last;
        }
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            it = m_texts.emplace(std::string(text), fromUtf8(text)).first;
        }
        m_lastKey = it->first;
        m_last = it->second;
        m_lastValid = true;
        return m_last;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
    std::string_view m_lastKey;
    QString m_last;
    bool m_lastValid = false;
};

// The shortest text of an item that decodes: every required key with the shortest value of its type.
// Escapes, spaces, optional and unknown keys only make an item longer.
constexpr std::string_view shortestItem =
    R"({"code":"","name":"","group":"","price":0,"supplier":"","type":"","classes":[],"stock":{}})";

// The most items a document of `bytes` bytes can hold. A list with more elements has some that are no
// item (too short for one), so the document fails: nothing is reserved for its elements then, which
// keeps the memory of a decode in proportion to the document (twenty million zeros are 40 MB of text,
// but would ask for 4 GB of item records).
constexpr std::size_t mostItems(std::size_t bytes) {
    return bytes / shortestItem.size();
}

// The error of such a list when every element it has read as an item (which the limit rules out).
QString tooManyItems() {
    return QStringLiteral("items: more than the document can hold");
}

// The parser reports its own failed allocations as an error code: they leave as std::bad_alloc, like
// every other allocation of a decode, so that running out of memory is never taken for a fault of the
// document (and a batch that could not be parsed for want of memory never falls back to the whole
// document, which takes more).
simdjson::error_code throwIfOutOfMemory(simdjson::error_code error) {
    if (error == simdjson::MEMALLOC) {
        throw std::bad_alloc();
    }
    return error;
}

// Parses `text` in place: the parser reads past the end of its input, so the string is given that
// padding first.
simdjson::error_code parsePadded(simdjson::dom::parser& parser, std::string& text, element& root) {
    const std::size_t length = text.size();
    text.resize(length + simdjson::SIMDJSON_PADDING, ' ');
    return throwIfOutOfMemory(parser.parse(text.data(), length, false).get(root));
}

// Names the place of a value for error messages; the text is only made when something fails.
class Place {
public:
    Place(const QString& text)
        : m_text(&text) {}
    Place(std::size_t item, const char* key)
        : m_item(item)
        , m_key(key) {}
    QString text() const {
        if (m_text) {
            return *m_text;
        }
        return QStringLiteral("items[%1].%2").arg(m_item).arg(QLatin1String(m_key));
    }

private:
    const QString* m_text = nullptr;
    std::size_t m_item = 0;
    const char* m_key = nullptr;
};

// The named keys of a small record, found in one pass. A key that repeats keeps its last value, as
// in the rest of the document and as common JSON readers do.
template <std::size_t N>
class RecordKeys {
public:
    RecordKeys(object record, const std::string_view (&names)[N]) {
        for (auto field : record) {
            for (std::size_t i = 0; i < N; ++i) {
                if (field.key == names[i]) {
                    m_values[i] = field.value;
                    m_found[i] = &m_values[i];
                }
            }
        }
    }
    const element* operator[](std::size_t i) const { return m_found[i]; }

private:
    element m_values[N];
    const element* m_found[N] = {};
};

class DocumentReader {
public:
    enum class BatchResult { read, itemFailed, notParsed };

    explicit DocumentReader(std::size_t itemLimit = std::numeric_limits<std::size_t>::max())
        : m_itemLimit(itemLimit) {}

    bool readCatalog(element root, Catalog& catalog);
    // The items of `document` batch by batch, as `layout` cuts them. `itemFailed` gives the first
    // failing item's reason in `error`; `notParsed` says a batch is no JSON (the whole document then
    // tells why).
    static BatchResult readItemBatches(QByteArrayView document, const ItemListLayout& layout,
                                       std::vector<Catalog::Item>& out, QString& error);
    QString error;

private:
    bool fail(const QString& message) {
        error = message;
        return false;
    }
    bool failType(const Place& where, const char* expected) {
        return fail(where.text() + QStringLiteral(": expected ") + QLatin1String(expected));
    }
    bool required(const element* value, const Place& where) {
        if (value == nullptr || value->type() == element_type::NULL_VALUE) {
            return fail(where.text() + QStringLiteral(": missing"));
        }
        return true;
    }
    bool readObject(element value, object& out, const Place& where) {
        if (value.get_object().get(out) != simdjson::SUCCESS) {
            return failType(where, "an object");
        }
        return true;
    }
    bool readArray(element value, array& out, const Place& where) {
        if (value.get_array().get(out) != simdjson::SUCCESS) {
            return failType(where, "a list");
        }
        return true;
    }
    bool readText(const element* value, std::string_view& out, const Place& where) {
        if (!required(value, where)) {
            return false;
        }
        if (value->get_string().get(out) != simdjson::SUCCESS) {
            return failType(where, "a text");
        }
        return true;
    }
    bool readText(const element* value, QString& out, const Place& where) {
        std::string_view text;
        if (!readText(value, text, where)) {
            return false;
        }
        out = fromUtf8(text);
        return true;
    }
    bool readPooledText(const element* value, QString& out, const Place& where) {
        std::string_view text;
        if (!readText(value, text, where)) {
            return false;
        }
        out = m_pool.get(text);
        return true;
    }
    static bool wholeNumber(element value, std::int64_t& out);
    static bool number(element value, double& out);
    bool readNumber(const element* value, double& out, const Place& where) {
        if (!required(value, where)) {
            return false;
        }
        if (!number(*value, out)) {
            return failType(where, "a number");
        }
        return true;
    }
    bool readOptionalNumber(const element* value, std::optional<double>& out, const Place& where) {
        if (value == nullptr || value->type() == element_type::NULL_VALUE) {
            out.reset();
            return true;
        }
        double number = 0;
        if (!readNumber(value, number, where)) {
            return false;
        }
        out = number;
        return true;
    }

    bool readLocations(array list, std::vector<Catalog::Location>& out);
    bool readGroups(array list, std::vector<Catalog::Group>& out);
    bool readClasses(array list, std::vector<Catalog::ItemClass>& out);
    bool readItems(array list, std::vector<Catalog::Item>& out);
    // Reads the items one by one into a scratch record until one fails, keeping none.
    bool readUntilFailure(array list);
    bool readItem(element value, std::size_t position, Catalog::Item& item);
    bool readStock(element value, const Place& where, StockMap& out);

    std::size_t m_itemLimit;
    TextPool m_pool;
    std::string m_classKey;
    std::unordered_map<std::string, QStringList> m_classLists;
    StockMap::Builder m_stock;
    std::vector<std::int64_t> m_values;
};

bool DocumentReader::wholeNumber(element value, std::int64_t& out) {
    switch (value.type()) {
    case element_type::INT64:
        out = value.get_int64().value_unsafe();
        return true;
    case element_type::DOUBLE: {
        // A whole number may be written with a fraction or exponent (2.0, 1e3); its value must still be
        // integral and inside the signed 64-bit range.
        const auto whole = WholeNumber::fromDouble(value.get_double().value_unsafe());
        if (!whole) {
            return false;
        }
        out = *whole;
        return true;
    }
    default:
        // UINT64 is only used for values above the signed range.
        return false;
    }
}

bool DocumentReader::number(element value, double& out) {
    switch (value.type()) {
    case element_type::INT64:
        out = static_cast<double>(value.get_int64().value_unsafe());
        return true;
    case element_type::UINT64:
        out = static_cast<double>(value.get_uint64().value_unsafe());
        return true;
    case element_type::DOUBLE:
        out = value.get_double().value_unsafe();
        return true;
    default:
        return false;
    }
}

bool DocumentReader::readCatalog(element root, Catalog& catalog) {
    object top;
    if (!readObject(root, top, QStringLiteral("document"))) {
        return false;
    }
    const element* fields[6] = {};
    element storage[6];
    static constexpr std::string_view names[6] = {"version", "generated", "locations",
                                                  "groups",  "classes",   "items"};
    for (auto field : top) {
        for (int i = 0; i < 6; ++i) {
            if (field.key == names[i]) {
                storage[i] = field.value;
                fields[i] = &storage[i];
            }
        }
    }
    for (int i = 0; i < 6; ++i) {
        if (!required(fields[i],
                      QString(QLatin1String(names[i].data(), static_cast<qsizetype>(names[i].size()))))) {
            return false;
        }
    }
    if (!wholeNumber(*fields[0], catalog.version)) {
        return failType(QStringLiteral("version"), "a whole number");
    }
    if (!readText(fields[1], catalog.generated, QStringLiteral("generated"))) {
        return false;
    }
    array locations, groups, classes, items;
    if (!readArray(*fields[2], locations, QStringLiteral("locations")) ||
        !readArray(*fields[3], groups, QStringLiteral("groups")) ||
        !readArray(*fields[4], classes, QStringLiteral("classes")) ||
        !readArray(*fields[5], items, QStringLiteral("items"))) {
        return false;
    }
    if (!readLocations(locations, catalog.locations) || !readGroups(groups, catalog.groups) ||
        !readClasses(classes, catalog.classes)) {
        return false;
    }
    return readItems(items, catalog.items);
}

bool DocumentReader::readItems(array list, std::vector<Catalog::Item>& out) {
    // Items are read on a few threads at once, each with its own text pool and stock builder (so each
    // thread's stock maps share a key table of their own). The parsed document is only read, which any
    // number of threads may do. Handles to the items are gathered first: stepping through the list
    // is cheap, reading an item is not.
    if (list.size() > m_itemLimit) {
        return readUntilFailure(list);
    }
    std::vector<element> values;
    values.reserve(list.size());
    for (element value : list) {
        values.push_back(value);
    }
    const std::size_t count = values.size();
    out.reserve(count);
    MemoryPrefault::forWriting(out.data(), count * sizeof(Catalog::Item));
    out.resize(count);

    // A failing item stops its thread's block; blocks past an earlier failure stop too. The error of
    // the first failing item in document order is the one reported, whatever the timing.
    constexpr std::size_t noFailure = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> firstFailure = noFailure;
    std::mutex failureMutex;
    QString failureMessage;
    parallelBlocks(
        count, parallelBlockSize(count, 1024), [] { return DocumentReader(); },
        [&](DocumentReader& reader, std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (firstFailure.load(std::memory_order_relaxed) < i) {
                    return;
                }
                if (!reader.readItem(values[i], i, out[i])) {
                    std::lock_guard lock(failureMutex);
                    if (i < firstFailure.load(std::memory_order_relaxed)) {
                        firstFailure.store(i, std::memory_order_relaxed);
                        failureMessage = reader.error;
                    }
                    return;
                }
            }
        });
    if (firstFailure.load() != noFailure) {
        return fail(failureMessage);
    }
    return true;
}

bool DocumentReader::readUntilFailure(array list) {
    std::size_t position = 0;
    Catalog::Item scratch;
    for (element value : list) {
        if (!readItem(value, position++, scratch)) {
            return false;
        }
    }
    // Cannot happen while the limit holds; the document is refused all the same.
    return fail(tooManyItems());
}

constexpr std::string_view codeAndName[] = {"code", "name"};

bool DocumentReader::readLocations(array list, std::vector<Catalog::Location>& out) {
    out.reserve(list.size());
    int position = 0;
    for (element value : list) {
        const QString where = QStringLiteral("locations[%1]").arg(position++);
        object record;
        if (!readObject(value, record, where)) {
            return false;
        }
        Catalog::Location location;
        const RecordKeys keys(record, codeAndName);
        if (!readText(keys[0], location.code, QString(where + QStringLiteral(".code"))) ||
            !readText(keys[1], location.name, QString(where + QStringLiteral(".name")))) {
            return false;
        }
        out.push_back(std::move(location));
    }
    return true;
}

bool DocumentReader::readGroups(array list, std::vector<Catalog::Group>& out) {
    out.reserve(list.size());
    int position = 0;
    for (element value : list) {
        const QString where = QStringLiteral("groups[%1]").arg(position++);
        object record;
        if (!readObject(value, record, where)) {
            return false;
        }
        Catalog::Group group;
        const RecordKeys keys(record, codeAndName);
        if (!readText(keys[0], group.code, QString(where + QStringLiteral(".code"))) ||
            !readText(keys[1], group.name, QString(where + QStringLiteral(".name")))) {
            return false;
        }
        out.push_back(std::move(group));
    }
    return true;
}

bool DocumentReader::readClasses(array list, std::vector<Catalog::ItemClass>& out) {
    out.reserve(list.size());
    int position = 0;
    for (element value : list) {
        const QString where = QStringLiteral("classes[%1]").arg(position++);
        object record;
        if (!readObject(value, record, where)) {
            return false;
        }
        Catalog::ItemClass itemClass;
        static constexpr std::string_view names[] = {"code", "name", "type"};
        const RecordKeys keys(record, names);
        if (!readPooledText(keys[0], itemClass.code, QString(where + QStringLiteral(".code"))) ||
            !readText(keys[1], itemClass.name, QString(where + QStringLiteral(".name"))) ||
            !readPooledText(keys[2], itemClass.type, QString(where + QStringLiteral(".type")))) {
            return false;
        }
        out.push_back(std::move(itemClass));
    }
    return true;
}

bool DocumentReader::readItem(element value, std::size_t position, Catalog::Item& item) {
    // The item is the hot path: its keys are matched in one pass over the object instead of one
    // look-up per key, and the place names for errors are only built on failure.
    object record;
    const auto where = [position](const char* key) {
        return Place(position, key);
    };
    if (value.get_object().get(record) != simdjson::SUCCESS) {
        return fail(QStringLiteral("items[%1]: expected an object").arg(position));
    }
    enum Key {
        codeKey,
        nameKey,
        groupKey,
        priceKey,
        costKey,
        lastCostKey,
        supplierKey,
        typeKey,
        classesKey,
        stockKey,
        keyCount
    };
    element storage[keyCount];
    const element* fields[keyCount] = {};
    for (auto field : record) {
        const std::string_view key = field.key;
        int index = -1;
        switch (key.size()) {
        case 4:
            index = key == "code"   ? codeKey
                    : key == "name" ? nameKey
                    : key == "cost" ? costKey
                    : key == "type" ? typeKey
                                    : -1;
            break;
        case 5:
            index = key == "group" ? groupKey : key == "price" ? priceKey : key == "stock" ? stockKey : -1;
            break;
        case 7:
            index = key == "classes" ? classesKey : -1;
            break;
        case 8:
            index = key == "lastCost" ? lastCostKey : key == "supplier" ? supplierKey : -1;
            break;
        default:
            break;
        }
        if (index >= 0) {
            storage[index] = field.value;
            fields[index] = &storage[index];
        }
    }
    if (!readText(fields[codeKey], item.code, where("code")) ||
        !readText(fields[nameKey], item.name, where("name")) ||
        !readPooledText(fields[groupKey], item.group, where("group")) ||
        !readNumber(fields[priceKey], item.price, where("price")) ||
        !readOptionalNumber(fields[costKey], item.cost, where("cost")) ||
        !readOptionalNumber(fields[lastCostKey], item.lastCost, where("lastCost")) ||
        !readPooledText(fields[supplierKey], item.supplier, where("supplier")) ||
        !readPooledText(fields[typeKey], item.type, where("type"))) {
        return false;
    }
    if (!required(fields[classesKey], where("classes"))) {
        return false;
    }
    array classes;
    if (!readArray(*fields[classesKey], classes, where("classes"))) {
        return false;
    }
    if (classes.size() > 0) {
        // Items share few class combinations (a few hundred in a real catalogue), so each is one list shared
        // by its items. The key spells every code with its length first, which no other list matches.
        m_classKey.clear();
        for (element code : classes) {
            std::string_view text;
            if (code.get_string().get(text) != simdjson::SUCCESS) {
                return failType(where("classes"), "a list of texts");
            }
            const std::uint32_t size = static_cast<std::uint32_t>(text.size());
            m_classKey.append(reinterpret_cast<const char*>(&size), sizeof size);
            m_classKey.append(text);
        }
        auto it = m_classLists.find(m_classKey);
        if (it == m_classLists.end()) {
            QStringList list;
            list.reserve(static_cast<qsizetype>(classes.size()));
            for (element code : classes) {
                list.push_back(m_pool.get(code.get_string().value_unsafe()));
            }
            it = m_classLists.emplace(m_classKey, std::move(list)).first;
        }
        item.classes = it->second;
    }
    if (!required(fields[stockKey], where("stock"))) {
        return false;
    }
    return readStock(*fields[stockKey], where("stock"), item.stock);
}

bool DocumentReader::readStock(element value, const Place& where, StockMap& out) {
    object map;
    if (!readObject(value, map, where)) {
        return false;
    }
    m_stock.begin();
    for (auto field : map) {
        array list;
        if (field.value.get_array().get(list) != simdjson::SUCCESS) {
            return failType(where, "lists of whole numbers");
        }
        // Nearly every list is a stock line of three numbers; longer ones go through m_values.
        std::int64_t line[3] = {};
        std::size_t size = 0;
        m_values.clear();
        for (element number : list) {
            std::int64_t whole = 0;
            if (!wholeNumber(number, whole)) {
                return failType(where, "lists of whole numbers");
            }
            if (size < 3) {
                line[size] = whole;
            } else {
                if (size == 3) {
                    m_values.assign(line, line + 3);
                }
                m_values.push_back(whole);
            }
            ++size;
        }
        const std::uint32_t key = m_stock.keyNumber(field.key);
        if (size == 3) {
            m_stock.addLine(key, {line[0], line[1], line[2]});
        } else if (size < 3) {
            m_stock.addList(key, line, size);
        } else {
            m_stock.addList(key, m_values.data(), m_values.size());
        }
    }
    out = m_stock.finish();
    return true;
}

DocumentReader::BatchResult DocumentReader::readItemBatches(QByteArrayView document,
                                                            const ItemListLayout& layout,
                                                            std::vector<Catalog::Item>& out, QString& error) {
    const std::size_t count = layout.itemCount;
    // A list longer than the document can hold fails: its items are read into a scratch record each, only
    // to find the first that fails, and none is kept.
    const bool keep = count <= mostItems(static_cast<std::size_t>(document.size()));
    if (keep) {
        out.reserve(count);
        MemoryPrefault::forWriting(out.data(), count * sizeof(Catalog::Item));
        out.resize(count);
    }
    // Each thread parses one batch at a time with a parser of its own, sized by the batches, and reads
    // the batch's items with its own text pool and stock builder.
    struct BatchReader {
        simdjson::dom::parser parser;
        std::string text;
        DocumentReader reader;
    };
    // A failing item stops its batch; batches past an earlier failure are skipped. The first failing item
    // in document order is the one reported, whatever the timing.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> firstFailure = none;
    std::atomic<bool> notParsed = false;
    std::mutex failureMutex;
    parallelBlocks(
        layout.batches.size(), 1,
        [] {
            auto state = std::make_unique<BatchReader>();
            // A batch is parsed one level shallower than it lies in the document.
            // When this fails otherwise than for memory, so does the first parse, and the whole
            // document is read instead.
            (void)throwIfOutOfMemory(state->parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY,
                                                            simdjson::DEFAULT_MAX_DEPTH - 1));
            return state;
        },
        [&](std::unique_ptr<BatchReader>& state, std::size_t index, std::size_t, std::size_t) {
            const ItemListLayout::Batch& batch = layout.batches[index];
            if (notParsed.load(std::memory_order_relaxed) ||
                firstFailure.load(std::memory_order_relaxed) < batch.firstItem) {
                return;
            }
            std::string& text = state->text;
            text.clear();
            text.push_back('[');
            text.append(document.data() + batch.begin, batch.end - batch.begin);
            text.push_back(']');
            element root;
            array list;
            if (parsePadded(state->parser, text, root) != simdjson::SUCCESS ||
                root.get_array().get(list) != simdjson::SUCCESS) {
                notParsed = true;
                return;
            }
            std::size_t position = batch.firstItem;
            const std::size_t end = batch.firstItem + batch.itemCount;
            Catalog::Item scratch;
            for (element value : list) {
                if (position == end) {
                    notParsed = true;
                    return;
                }
                if (!state->reader.readItem(value, position, keep ? out[position] : scratch)) {
                    std::lock_guard lock(failureMutex);
                    if (position < firstFailure.load(std::memory_order_relaxed)) {
                        firstFailure.store(position, std::memory_order_relaxed);
                        error = state->reader.error;
                    }
                    return;
                }
                ++position;
            }
            if (position != end) {
                notParsed = true;
            }
        });
    if (notParsed.load()) {
        return BatchResult::notParsed;
    }
    if (firstFailure.load() != none) {
        return BatchResult::itemFailed;
    }
    if (!keep) {
        error = tooManyItems();
        return BatchResult::itemFailed;
    }
    return BatchResult::read;
}

// The catalogue parsed in parts: the document with an empty items list, then the items batch by
// batch. None when a part is no JSON or the rest of the document does not read (the whole document then
// tells why); a failing item's reason when one fails.
std::optional<Expected<Catalog, CatalogDecodeError>> decodeInBatches(QByteArrayView bytes,
                                                                     const ItemListLayout& layout) {
    std::string rest;
    rest.reserve(static_cast<std::size_t>(bytes.size()) - (layout.listEnd - layout.listBegin) + 2 +
                 simdjson::SIMDJSON_PADDING);
    rest.append(bytes.data(), layout.listBegin);
    rest.append("[]");
    rest.append(bytes.data() + layout.listEnd, static_cast<std::size_t>(bytes.size()) - layout.listEnd);
    Catalog catalog;
    {
        simdjson::dom::parser parser;
        element root;
        DocumentReader reader;
        if (parsePadded(parser, rest, root) != simdjson::SUCCESS || !reader.readCatalog(root, catalog) ||
            !catalog.items.empty()) {
            return std::nullopt;
        }
    }
    QString error;
    switch (DocumentReader::readItemBatches(bytes, layout, catalog.items, error)) {
    case DocumentReader::BatchResult::read:
        return Expected<Catalog, CatalogDecodeError>(std::move(catalog));
    case DocumentReader::BatchResult::itemFailed:
        return Expected<Catalog, CatalogDecodeError>(makeUnexpected(CatalogDecodeError{error}));
    case DocumentReader::BatchResult::notParsed:
        break;
    }
    return std::nullopt;
}

// The whole document in one parse.
Expected<Catalog, CatalogDecodeError> decodeWhole(QByteArrayView bytes) {
    simdjson::dom::parser parser;
    element root;
    const auto parseError =
        throwIfOutOfMemory(parser.parse(bytes.data(), static_cast<std::size_t>(bytes.size())).get(root));
    if (parseError != simdjson::SUCCESS) {
        return makeUnexpected(
            CatalogDecodeError{QStringLiteral("not a valid JSON document (%1)")
                                   .arg(QLatin1String(simdjson::error_message(parseError)))});
    }
    Catalog catalog;
    DocumentReader reader(mostItems(static_cast<std::size_t>(bytes.size())));
    if (!reader.readCatalog(root, catalog)) {
        return makeUnexpected(CatalogDecodeError{reader.error});
    }
    return catalog;
}

} // namespace

Expected<Catalog, CatalogDecodeError> CatalogDecoder::decode(QByteArrayView bytes) {
    // A byte-order mark before the document is allowed and ignored, as common JSON readers do.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    // An empty buffer may have no data pointer at all, which the parser must never be handed.
    if (bytes.isEmpty()) {
        return makeUnexpected(CatalogDecodeError{QStringLiteral("not a valid JSON document (empty)")});
    }
    // A parsed document takes many times the memory of its text (a catalogue of 100 MB would take
    // 700 MB more), so the items list is parsed in batches on a few threads, and the parsers go with the
    // decode. Batches of a quarter of each thread's share keep the threads evenly busy; they stay small
    // because every thread's parser takes several times its batch (measured with 200 000 items, batches
    // of 1 MB raised the program's peak by 40 MB over batches of 256 KB, and decoded no faster).
    const std::size_t batchBytes = std::clamp<std::size_t>(
        static_cast<std::size_t>(bytes.size()) / (maxParallelChunks * 4), 64 * 1024, 256 * 1024);
    if (const std::optional<ItemListLayout> layout = ItemListLayout::scan(bytes, batchBytes)) {
        if (auto decoded = decodeInBatches(bytes, *layout)) {
            return std::move(*decoded);
        }
    }
    // A document the scan does not follow, or one with a fault: parsed whole, which names the fault.
    return decodeWhole(bytes);
}

} // namespace tivora

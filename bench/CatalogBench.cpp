// Decode, index and search of the catalogue, each next to its floor: the simdjson DOM parse alone for
// decoding, a plain memmem scan over every haystack for searching, and the QJsonDocument path that a
// typical Qt program would take.
#include "BenchSupport.h"
#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <simdjson.h>
#include <string.h>

namespace tivora::bench {

namespace {

CatalogIndex::Options indexOptions() {
    CatalogIndex::Options options;
    options.locale = QLocale(QLocale::Swedish, QLocale::Sweden);
    return options;
}

QByteArrayView view(const std::string& bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct Data {
    std::string json;
    std::shared_ptr<const CatalogIndex> index;
    std::string haystacks; // every haystack, one per line: the buffer of the scan floor
};

const Data& data() {
    static const Data instance = [] {
        Data data;
        const CatalogSize& size = catalogSize();
        data.json = gen::generateCatalogJson(size.items, size.locations, 20261217);
        auto catalog = CatalogDecoder::decode(view(data.json));
        if (!catalog) {
            std::fprintf(stderr, "generated catalogue does not decode: %s\n",
                         qPrintable(catalog.error().message));
            std::abort();
        }
        data.index = std::make_shared<const CatalogIndex>(std::move(*catalog), indexOptions());
        for (const auto& entry : data.index->entries()) {
            data.haystacks.append(entry.haystack);
            data.haystacks.push_back('\n');
        }
        return data;
    }();
    return instance;
}

void DecodeAndIndex(benchmark::State& state) {
    const std::string& json = data().json;
    std::shared_ptr<const CatalogIndex> index;
    for (auto _ : state) {
        auto catalog = CatalogDecoder::decode(view(json));
        index = std::make_shared<const CatalogIndex>(std::move(*catalog), indexOptions());
        benchmark::DoNotOptimize(index.get());
        state.PauseTiming();
        index.reset(); // freeing the old index is not part of building the new one
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
// A few rounds at least: the first build after the warm-up still finds a colder heap.
BENCHMARK(DecodeAndIndex)
    ->Name("catalog/decode_index")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void DomParse(benchmark::State& state) {
    const std::string& json = data().json;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size()).get(root) !=
        simdjson::SUCCESS) { // warm, as our decoder's parser is
        state.SkipWithError("parse failed");
    }
    for (auto _ : state) {
        const auto error = parser.parse(json.data(), json.size()).get(root);
        benchmark::DoNotOptimize(error);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(DomParse)->Name("catalog/dom_parse")->Unit(benchmark::kMillisecond)->UseRealTime();

// What a typical Qt program does: QJsonDocument, then the same records with the same checks.
std::optional<Catalog> decodeWithQJson(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    Catalog catalog;
    if (!top.value(QLatin1String("version")).isDouble() ||
        !top.value(QLatin1String("generated")).isString()) {
        return std::nullopt;
    }
    catalog.version = static_cast<std::int64_t>(top.value(QLatin1String("version")).toDouble());
    catalog.generated = top.value(QLatin1String("generated")).toString();
    for (const QJsonValue value : top.value(QLatin1String("locations")).toArray()) {
        const QJsonObject o = value.toObject();
        catalog.locations.push_back(
            {o.value(QLatin1String("code")).toString(), o.value(QLatin1String("name")).toString()});
    }
    for (const QJsonValue value : top.value(QLatin1String("groups")).toArray()) {
        const QJsonObject o = value.toObject();
        catalog.groups.push_back(
            {o.value(QLatin1String("code")).toString(), o.value(QLatin1String("name")).toString()});
    }
    for (const QJsonValue value : top.value(QLatin1String("classes")).toArray()) {
        const QJsonObject o = value.toObject();
        catalog.classes.push_back({o.value(QLatin1String("code")).toString(),
                                   o.value(QLatin1String("name")).toString(),
                                   o.value(QLatin1String("type")).toString()});
    }
    const QJsonArray items = top.value(QLatin1String("items")).toArray();
    catalog.items.reserve(static_cast<std::size_t>(items.size()));
    StockMap::Builder stock;
    for (const QJsonValue value : items) {
        const QJsonObject o = value.toObject();
        Catalog::Item item;
        item.code = o.value(QLatin1String("code")).toString();
        item.name = o.value(QLatin1String("name")).toString();
        item.group = o.value(QLatin1String("group")).toString();
        if (!o.value(QLatin1String("price")).isDouble()) {
            return std::nullopt;
        }
        item.price = o.value(QLatin1String("price")).toDouble();
        if (o.value(QLatin1String("cost")).isDouble()) {
            item.cost = o.value(QLatin1String("cost")).toDouble();
        }
        if (o.value(QLatin1String("lastCost")).isDouble()) {
            item.lastCost = o.value(QLatin1String("lastCost")).toDouble();
        }
        item.supplier = o.value(QLatin1String("supplier")).toString();
        item.type = o.value(QLatin1String("type")).toString();
        for (const QJsonValue code : o.value(QLatin1String("classes")).toArray()) {
            item.classes.append(code.toString());
        }
        const QJsonObject map = o.value(QLatin1String("stock")).toObject();
        stock.begin();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QJsonArray list = it.value().toArray();
            std::int64_t numbers[3] = {};
            for (qsizetype i = 0; i < list.size() && i < 3; ++i) {
                numbers[i] = static_cast<std::int64_t>(list.at(i).toDouble());
            }
            const QByteArray key = it.key().toUtf8();
            const auto number =
                stock.keyNumber(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
            if (list.size() == 3) {
                stock.addLine(number, {numbers[0], numbers[1], numbers[2]});
            } else {
                stock.addList(number, numbers, 0);
            }
        }
        item.stock = stock.finish();
        catalog.items.push_back(std::move(item));
    }
    return catalog;
}

void QJsonDecode(benchmark::State& state) {
    const std::string& json = data().json;
    const QByteArray bytes = QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size()));
    std::optional<Catalog> catalog;
    for (auto _ : state) {
        catalog = decodeWithQJson(bytes);
        benchmark::DoNotOptimize(catalog);
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(QJsonDecode)->Name("catalog/qjson_decode")->Unit(benchmark::kMillisecond)->UseRealTime();

struct Query {
    const char* name;
    bool selective;
    ProductSearchParameters parameters;
};

std::vector<Query> queries() {
    const auto words = [](const char* text) {
        ProductSearchParameters parameters;
        parameters.searchText = QString::fromUtf8(text);
        return parameters;
    };
    ProductSearchParameters category;
    category.category = QStringLiteral("iPad");
    ProductSearchParameters warehouse;
    warehouse.warehouse = QString::fromUtf8("Göteborg Nordstan");
    return {
        {"empty", false, ProductSearchParameters()},
        {"common_word", false, words("iphone")},
        {"two_words", true, words("pro 1tb")},
        {"no_match", true, words("qwzx")},
        {"category", false, category},
        {"warehouse", false, warehouse},
    };
}

void Search(benchmark::State& state, std::size_t which) {
    const Query query = queries()[which];
    const CatalogIndex& index = *data().index;
    std::size_t hits = 0;
    for (auto _ : state) {
        const std::vector<Product> products = index.search(query.parameters);
        hits = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// The floor of a word search: one memmem pass per word over one buffer holding every haystack.
void Scan(benchmark::State& state, std::size_t which) {
    const Query query = queries()[which];
    const std::string& buffer = data().haystacks;
    std::vector<std::string> words;
    for (const QString& word :
         query.parameters.searchText.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        words.push_back(word.toStdString());
    }
    for (auto _ : state) {
        std::size_t matches = 0;
        for (const std::string& word : words) {
            const char* cursor = buffer.data();
            const char* end = buffer.data() + buffer.size();
            while (const void* hit =
                       memmem(cursor, static_cast<std::size_t>(end - cursor), word.data(), word.size())) {
                ++matches;
                cursor = static_cast<const char*>(hit) + word.size();
            }
        }
        benchmark::DoNotOptimize(matches);
    }
}

const bool registered = [] {
    const auto all = queries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        benchmark::RegisterBenchmark((std::string("catalog/search/") + all[i].name).c_str(), Search, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (!all[i].parameters.searchText.isEmpty()) {
            benchmark::RegisterBenchmark((std::string("catalog/scan/") + all[i].name).c_str(), Scan, i)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's anonymous resident memory: every malloc arena (the worker threads' too) and mappings of
// its own, without the program's files and libraries.
std::size_t anonymousResidentBytes() {
    std::size_t kilobytes = 0;
    if (FILE* file = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            if (std::sscanf(line, "RssAnon: %zu kB", &kilobytes) == 1) {
                break;
            }
        }
        std::fclose(file);
    }
    return kilobytes * 1024;
}

std::shared_ptr<const CatalogIndex> buildIndex(const std::string& json) {
    return std::make_shared<const CatalogIndex>(std::move(*CatalogDecoder::decode(view(json))),
                                                indexOptions());
}

// Runs in a fresh process (see summarize()): the memory one index of the benchmark's catalogue holds,
// as the growth of the anonymous resident memory from before the decode to after it, with what the
// build freed given back to the system first. A process that has made nothing else leaves no freed
// memory for the index to reuse unseen. Prints "<resident bytes> <heap bytes> <items> <JSON bytes>".
int measureIndexMemory() {
    // What the first index of a process sets up once (collation, the texts every catalogue shares) is
    // made by a small one first, and is no part of the figure.
    buildIndex(gen::generateCatalogJson(200, 5, 1));
    const CatalogSize& size = catalogSize();
    const std::string json = gen::generateCatalogJson(size.items, size.locations, 20261217);
    malloc_trim(0);
    const std::size_t residentBefore = anonymousResidentBytes();
    const std::size_t heapBefore = heapInUse();
    const auto index = buildIndex(json);
    malloc_trim(0); // what the build freed again is no part of the index
    const std::size_t resident = anonymousResidentBytes() - residentBefore;
    const std::size_t heap = heapInUse() - heapBefore;
    std::printf("%zu %zu %zu %zu\n", resident, heap, index->entries().size(), json.size());
    return 0;
}

const bool childStepAdded = addChildStep("index-memory", measureIndexMemory);

void summarize() {
    const Data& d = data();
    const double jsonBytes = static_cast<double>(d.json.size());
    const double decode = secondsOf("catalog/decode_index");
    const double dom = secondsOf("catalog/dom_parse");
    const double qjson = secondsOf("catalog/qjson_decode");
    std::printf("\n");
    if (decode > 0 && dom > 0) {
        std::printf("decode+index / DOM parse alone: %.2fx (target at most 3x)\n", decode / dom);
        recordSummary("decode_mb_s", jsonBytes / decode / 1e6);
        recordSummary("dom_mb_s", jsonBytes / dom / 1e6);
        recordSummary("decode_vs_dom_ratio", decode / dom);
    }
    if (decode > 0 && qjson > 0) {
        std::printf("QJsonDocument path / decode+index: %.2fx (target at least 5x)\n", qjson / decode);
        recordSummary("qjson_vs_decode_ratio", qjson / decode);
    }
    double worstSelective = -1;
    for (const Query& query : queries()) {
        const double search = secondsOf(std::string("catalog/search/") + query.name);
        const double scan = secondsOf(std::string("catalog/scan/") + query.name);
        if (search > 0 && scan > 0) {
            std::printf("search/scan %-12s %.2fx%s\n", query.name, search / scan,
                        query.selective ? " (selective: target at most 3x)" : "");
            if (query.selective && search / scan > worstSelective) {
                worstSelective = search / scan;
            }
        }
    }
    if (worstSelective > 0) {
        recordSummary("search_vs_scan_ratio", worstSelective);
    }
    const double empty = secondsOf("catalog/search/empty");
    if (empty > 0) {
        std::printf("empty query: %.2f ms (target under 25 ms)\n", empty * 1e3);
        recordSummary("empty_query_ms", empty * 1e3);
    }

    // The index's memory, measured in a process of its own: in this one the heap is full of earlier
    // indexes' freed memory that a new one would reuse unseen.
    // It comes with the decode benchmark, whose catalogue it measures.
    if (decode <= 0) {
        return;
    }
    const std::optional<std::string> measured = runChildStep("index-memory");
    double resident = 0, heap = 0, items = 0, bytes = 0;
    if (measured &&
        std::sscanf(measured->c_str(), "%lf %lf %lf %lf", &resident, &heap, &items, &bytes) == 4 &&
        items > 0 && bytes > 0) {
        std::printf("index memory (fresh process): %.0f bytes per item resident (%.0f in use on the heap); "
                    "%.2f per JSON byte (target at most 1.5)\n",
                    resident / items, heap / items, resident / bytes);
        recordSummary("index_bytes_per_item", resident / items);
        recordSummary("index_bytes_per_json_byte", resident / bytes);
    }
}

const bool summaryAdded = addSummaryStep(summarize);

} // namespace

} // namespace tivora::bench

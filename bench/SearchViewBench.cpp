// The search screen's two hot paths on generated catalogues: a keystroke in the exclude field (filter,
// grouping or price sort, row texts, flat list over the current result) and a Return (the catalogue
// search, then the whole pipeline to the flat list). Both run on the large and on the realistic
// catalogue, whatever size the other benchmarks use, because their targets are given for both.
#include "BenchSupport.h"
#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"
#include "platform/Log.h"
#include "search/SearchPipeline.h"
#include "services/ProductService.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tivora::bench {

namespace {

struct Catalogue {
    std::shared_ptr<const CatalogIndex> index;
};

// "large" and "realistic"; a smoke run on the tiny size uses the tiny catalogue for both.
const Catalogue& catalogue(bool large) {
    static std::unique_ptr<Catalogue> cached[2];
    std::unique_ptr<Catalogue>& slot = cached[large ? 1 : 0];
    if (!slot) {
        const bool tiny = catalogSize().name == "tiny";
        const int items = tiny ? catalogSize().items : (large ? gen::kLargeItems : gen::kRealisticItems);
        const int locations =
            tiny ? catalogSize().locations : (large ? gen::kLargeLocations : gen::kRealisticLocations);
        const std::string json = gen::generateCatalogJson(items, locations, 20261217);
        auto catalog = CatalogDecoder::decode(QByteArrayView(json.data(), qsizetype(json.size())));
        if (!catalog) {
            std::fprintf(stderr, "generated catalogue does not decode\n");
            std::abort();
        }
        CatalogIndex::Options options;
        options.locale = QLocale(QLocale::Swedish, QLocale::Sweden);
        slot = std::make_unique<Catalogue>();
        slot->index = std::make_shared<const CatalogIndex>(std::move(*catalog), options);
    }
    return *slot;
}

std::vector<Product> search(const CatalogIndex& index, const ProductSearchParameters& parameters) {
    return ProductService::searchProducts(index, parameters);
}

SearchPipeline::Choices choices(SortDirection sort) {
    SearchPipeline::Choices choices;
    choices.tenant = QStringLiteral("se");
    choices.showPriceWithVAT = true;
    choices.sortByPrice = sort;
    return choices;
}

// The pipeline logs a few lines per run; the figures are about the work, not about stdout.
struct QuietLog {
    QuietLog() {
        Log::setSink([](const QString&) {});
    }
    ~QuietLog() { Log::setSink({}); }
};

// A user typing an exclude word over the result of an empty search (every product): each iteration is
// one keystroke of "case", then its deletion, grouped as by default (or price-sorted).
void ExcludeKeystroke(benchmark::State& state, bool large, SortDirection sort) {
    QuietLog quiet;
    SearchPipeline pipeline;
    pipeline.setProducts(search(*catalogue(large).index, ProductSearchParameters()));
    SearchPipeline::Choices current = choices(sort);
    pipeline.run(current); // the Return that brought the result
    current.excludeText = QStringLiteral("c");
    pipeline.run(current); // the first keystroke prepares the match fields of this result
    const QString typed[] = {QStringLiteral("ca"),  QStringLiteral("cas"), QStringLiteral("case"),
                             QStringLiteral("cas"), QStringLiteral("ca"),  QStringLiteral("c")};
    size_t next = 0;
    for (auto _ : state) {
        current.excludeText = typed[next++ % std::size(typed)];
        pipeline.run(current);
        benchmark::DoNotOptimize(pipeline.flattenedListItems().data());
    }
    state.counters["products"] = double(pipeline.products().size());
    state.counters["lines"] = double(pipeline.flattenedListItems().size());
}

// A Return: catalogue search, a new result, the whole pipeline. The empty search (every product) is the
// heaviest; "iphone" is a typical one.
void ReturnSearch(benchmark::State& state, bool large, const char* text) {
    QuietLog quiet;
    const CatalogIndex& index = *catalogue(large).index;
    ProductSearchParameters parameters;
    parameters.tenant = QStringLiteral("se");
    parameters.searchText = QString::fromUtf8(text);
    SearchPipeline pipeline;
    for (auto _ : state) {
        pipeline.setProducts(search(index, parameters));
        pipeline.run(choices(SortDirection::none));
        benchmark::DoNotOptimize(pipeline.flattenedListItems().data());
    }
    state.counters["products"] = double(pipeline.products().size());
}

BENCHMARK_CAPTURE(ExcludeKeystroke, large, true, SortDirection::none)
    ->Name("search_view/exclude_keystroke/large")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExcludeKeystroke, large_sorted, true, SortDirection::descending)
    ->Name("search_view/exclude_keystroke_sorted/large")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ReturnSearch, large, true, "")
    ->Name("search_view/return_search/large")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ReturnSearch, large_iphone, true, "iphone")
    ->Name("search_view/return_search_iphone/large")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ExcludeKeystroke, realistic, false, SortDirection::none)
    ->Name("search_view/exclude_keystroke/realistic")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ReturnSearch, realistic, false, "")
    ->Name("search_view/return_search/realistic")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void summarise() {
    recordMilliseconds({
        {"exclude_keystroke_ms", "search_view/exclude_keystroke/large"},
        {"return_search_ms", "search_view/return_search/large"},
        {"exclude_keystroke_ms_realistic", "search_view/exclude_keystroke/realistic"},
        {"return_search_ms_realistic", "search_view/return_search/realistic"},
    });
}

const bool registered = addSummaryStep(summarise);

} // namespace

} // namespace tivora::bench

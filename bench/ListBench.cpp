// The result list on the large catalogue's empty query, grouped (100 000 products plus their
// headers): a model reset with the list's layout, one full paint of a 600 x 850 viewport of product
// rows, and a paint after scrolling one page. Widgets on the offscreen platform, scale 1.0.
#include "BenchSupport.h"
#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "search/SearchPipeline.h"
#include "search/SearchResultModel.h"
#include "search/ui/ProductListHeader.h"
#include "search/ui/ProductListView.h"
#include "services/ProductService.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tivora::bench {

namespace {

// The screen as the search view leaves it after an empty search: the pipeline, its model and the list.
struct ListScreen {
    SearchPipeline pipeline;
    std::unique_ptr<SearchResultModel> model;
    NotificationCenter notifications;
    std::unique_ptr<ProductListView> list;
    QImage canvas;

    ListScreen() {
        Log::setSink([](const QString&) {});
        const bool tiny = catalogSize().name == "tiny";
        const int items = tiny ? catalogSize().items : gen::kLargeItems;
        const int locations = tiny ? catalogSize().locations : gen::kLargeLocations;
        const std::string json = gen::generateCatalogJson(items, locations, 20261217);
        auto catalog = CatalogDecoder::decode(QByteArrayView(json.data(), qsizetype(json.size())));
        if (!catalog) {
            std::fprintf(stderr, "generated catalogue does not decode\n");
            std::abort();
        }
        CatalogIndex::Options options;
        options.locale = QLocale(QLocale::Swedish, QLocale::Sweden);
        const CatalogIndex index(std::move(*catalog), options);
        pipeline.setProducts(ProductService::searchProducts(index, ProductSearchParameters()));
        SearchPipeline::Choices choices;
        choices.tenant = QStringLiteral("se");
        choices.showPriceWithVAT = true;
        pipeline.run(choices);
        Log::setSink({});

        model = std::make_unique<SearchResultModel>(pipeline);
        list = std::make_unique<ProductListView>(notifications);
        list->setAttribute(Qt::WA_DontShowOnScreen);
        ProductListInputs inputs;
        inputs.defaultTenant = QStringLiteral("se");
        inputs.defaultWarehouseName = QStringLiteral("Lund");
        inputs.hasPerformedSearch = true;
        list->setInputs(inputs);
        list->setResults(model.get(), [this](int position) -> const Product* {
            const auto& products = pipeline.products();
            return position >= 0 && size_t(position) < products.size() ? &products[position] : nullptr;
        });
        list->show();
        // The viewport gets 600 x 850 below the column header.
        list->resize(600, 850 + list->header()->sizeHint().height() + 8);
        QApplication::processEvents();
        list->table()->doItemsLayout();
        canvas = QImage(list->table()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void paint() {
        canvas.fill(Qt::white);
        list->table()->viewport()->render(&canvas);
    }
};

// Made on first use and destroyed by the summary step: widgets must go before the application object.
std::unique_ptr<ListScreen>& screenSlot() {
    static std::unique_ptr<ListScreen> instance;
    return instance;
}

ListScreen& screen() {
    if (!screenSlot()) {
        screenSlot() = std::make_unique<ListScreen>();
    }
    return *screenSlot();
}

void ListReset(benchmark::State& state) {
    ListScreen& s = screen();
    for (auto _ : state) {
        s.model->beginRebuild();
        s.model->endRebuild();
        s.list->table()->doItemsLayout();
        benchmark::DoNotOptimize(s.list->table()->verticalScrollBar()->maximum());
    }
    state.counters["lines"] = double(s.model->rowCount());
}

void ListPaint(benchmark::State& state) {
    ListScreen& s = screen();
    s.list->table()->verticalScrollBar()->setValue(0);
    for (auto _ : state) {
        s.paint();
        benchmark::DoNotOptimize(s.canvas.constBits());
    }
}

void ListScrollPaint(benchmark::State& state) {
    ListScreen& s = screen();
    QScrollBar* bar = s.list->table()->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        // One page further, wrapping at the end; rows that were never drawn come into view each time.
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        s.paint();
        benchmark::DoNotOptimize(s.canvas.constBits());
    }
}

BENCHMARK(ListReset)->Name("result_list/reset_layout/large")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListPaint)->Name("result_list/paint/large")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListScrollPaint)
    ->Name("result_list/scroll_paint/large")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void summarise() {
    recordMilliseconds({
        {"list_reset_ms", "result_list/reset_layout/large"},
        {"list_paint_ms", "result_list/paint/large"},
        {"list_scroll_paint_ms", "result_list/scroll_paint/large"},
    });
    screenSlot().reset();
}

const bool registered = addSummaryStep(summarise);

} // namespace

} // namespace tivora::bench

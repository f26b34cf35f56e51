/*
 * Runs searches from the view model through a real catalogue index and checks the rows, prices,
 * stock and tags that come out. The fixture decodes the sample catalogue, builds the index and
 * gives the view a search service that answers from it directly. The index finds candidates by
 * words; the view then applies phrases, wildcards, exclude words and filters, and flattens the
 * groups into rows. Search parameters stay in the view between searches, so a test can set a
 * warehouse first and search afterwards.
 */
#include "catalog/CatalogDecoder.h"
#include "catalog/CatalogIndex.h"
#include "platform/Log.h"
#include "search/SearchCatalogueFixture.h"
#include "search/TivoraViewModel.h"
#include "search/ViewModelEnvironment.h"
#include "services/ProductService.h"
#include "settings/UserSettings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tivora {
namespace {

class TivoraViewCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto catalog = CatalogDecoder::decode(
            QByteArrayView(test::kSearchCatalogue.data(), qsizetype(test::kSearchCatalogue.size())));
        // A fatal failure here ends SetUp and keeps the test body from running, so the catalogue
        // is not dereferenced when decoding failed.
        ASSERT_TRUE(catalog) << catalog.error().message.toStdString();
        CatalogIndex::Options options;
        options.locale = QLocale(QLocale::Swedish, QLocale::Sweden);
        index = std::make_shared<const CatalogIndex>(std::move(*catalog), options);
        TivoraViewModel::Services services;
        // The lambda holds its own shared reference to the index and calls the completion before
        // returning, so no thread or timer is involved.
        services.searchProducts = [index = index](const ProductSearchParameters& params, QObject*,
                                                  TivoraViewModel::SearchCompletion done) {
            done(ProductService::searchProducts(*index, params));
        };
        settings = std::make_unique<UserSettings>("se", "", "", "⌃⌥S", false, QList<SavedSearch>{},
                                                  std::nullopt, 1.0);
        // The view keeps a plain pointer to the settings. They are declared before it and
        // therefore destroyed after it; keep that order.
        view = std::make_unique<TivoraViewModel>(settings.get(), services, test::viewModelEnvironment());
        Log::setSink([](const QString&) {});
        view->handleAppear();
    }
    void TearDown() override { Log::setSink({}); }

    // Searches for `text` and answers with the ids and titles of the flat list.
    QStringList searchFor(const QString& text, const QString& exclude = {}) {
        // Starts from the current parameters, so a warehouse set earlier survives the new text.
        ProductSearchParameters params = view->searchParams();
        params.searchText = text;
        params.excludeText = exclude;
        view->setSearchParams(params);
        view->submitSearch();
        // Lets queued deliveries run before the rows are read.
        QCoreApplication::processEvents();
        QStringList lines;
        for (const ListItem& line : view->flattenedListItems()) {
            // Product rows have an empty title and appear as the bare id; headings appear as id
            // and title, as in "spec_5|128GB".
            lines.append(view->itemId(line) + (line.title.isEmpty() ? QString() : "|" + line.title));
        }
        return lines;
    }

    std::shared_ptr<const CatalogIndex> index;
    std::unique_ptr<UserSettings> settings;
    std::unique_ptr<TivoraViewModel> view;
};

TEST_F(TivoraViewCatalogueTest, SearchTextsThroughTheIndexToTheFlatList) {
    struct Case {
        QString text;
        QString exclude;
        QStringList lines;
    };
    // The number at the end of an id is the row's place in the list, counted from 1 and including
    // headings. That keeps the two CASE15 products apart as prod_CASE15_2 and prod_CASE15_3. "15
    // blue" finds nothing because "256GB" stands between the two words, and STAND, which has no
    // class, is listed under "Other".
    const Case cases[] = {
        {"iphone 15",
         "",
         {"subcat_1|Cases", "prod_CASE15_2", "prod_CASE15_3", "subcat_4|iPhone 15", "spec_5|128GB",
          "prod_MTP03_6", "spec_7|256GB", "prod_MTP43_8"}},
        {"iphone 15",
         "case",
         {"subcat_1|iPhone 15", "spec_2|128GB", "prod_MTP03_3", "spec_4|256GB", "prod_MTP43_5"}},
        // The wildcard and phrase markers become spaces for the index; the view then wants order and
        // adjacency.
        {"ip*15",
         "",
         {"subcat_1|Cases", "prod_CASE15_2", "prod_CASE15_3", "subcat_4|iPhone 15", "spec_5|128GB",
          "prod_MTP03_6", "spec_7|256GB", "prod_MTP43_8"}},
        {"\"15 256\"", "", {"subcat_1|iPhone 15", "spec_2|256GB", "prod_MTP43_3"}},
        {"\"15 blue\"", "", {}},
        {"\"case iphone\"", "", {"subcat_1|Cases", "prod_CASE15_2", "prod_CASE15_3"}},
        {"1?8GB*",
         "",
         {"subcat_1|iPhone 15", "spec_2|128GB", "prod_MTP03_3", "subcat_4|iPhone 16", "spec_5|128GB",
          "prod_MYE73_6"}},
        {"stand", "", {"subcat_1|Other", "prod_STAND_2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(searchFor(c.text, c.exclude), c.lines)
            << c.text.toStdString() << " / " << c.exclude.toStdString();
    }
}

TEST_F(TivoraViewCatalogueTest, TwoItemsWithOneCodeShowTheirOwnFigures) {
    searchFor("case iphone");
    ASSERT_EQ(view->filteredPositions().size(), 2u);
    QStringList texts;
    // Price and stock are asked by position, since the code CASE15 would not tell the two products
    // apart. The leather case has stock figures 0, 1, 0, which give 0 - 1 = -1.
    for (int position : view->filteredPositions()) {
        texts.append(view->productAt(position).name + " " + view->productPrice(position) + " " +
                     view->productStock(position));
    }
    // The price is written with a non-breaking space before the currency, so an ordinary blank
    // would not compare equal.
    const QString nbsp = QStringLiteral("\u00a0");
    EXPECT_EQ(texts, (QStringList{"Leather Case iPhone 15 599" + nbsp + "kr -1",
                                  "Silicone Case iPhone 15 399" + nbsp + "kr 10"}));
}

TEST_F(TivoraViewCatalogueTest, WarehouseAndEndOfLifeFilters) {
    ProductSearchParameters params = view->searchParams();
    params.warehouse = "Malmö";
    view->setSearchParams(params);
    searchFor("iphone");
    view->setFilter(TivoraViewModel::Filter::available, true);
    QStringList mpns;
    for (int position : view->filteredPositions()) {
        mpns.append(view->productAt(position).mpn + "=" + view->productStock(position) + ":" +
                    view->productTags(position).join(","));
    }
    // In Malmö MTP03 has 2 and MYE73 has 1. MTP43 and the two cases have stock in Lund alone and
    // drop out.
    EXPECT_EQ(mpns, (QStringList{"MTP03=2:EOL", "MYE73=1:"}));
    view->setFilter(TivoraViewModel::Filter::notEndOfLife, true);
    // MTP03 carries the class SLUTL and is removed, which leaves MYE73.
    EXPECT_EQ(view->filteredPositions().size(), 1u);
    // 7990.9 shows as 7 990 (cut, not rounded).
    view->setFilter(TivoraViewModel::Filter::notEndOfLife, false);
    // With that filter lifted MTP03 is first again. The thousands are also separated by a
    // non-breaking space.
    EXPECT_EQ(view->productPrice(view->filteredPositions().front()), "7\u00a0990\u00a0kr");
}

} // namespace
} // namespace tivora

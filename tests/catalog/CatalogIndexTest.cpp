/*
 * Pins down how an index turns a decoded catalogue into entries, search results and products. The
 * tests fill a small catalogue through a builder, build an index from it under a chosen locale,
 * and read the result back by search, by code or by making a product from one entry. Entries keep
 * catalogue order, while search results come sorted by name, so a test that indexes into entries
 * relies on insertion order and one that reads search results relies on collation. Stock and price
 * tests state exact figures, including saturated sums and decimal digits, because these are shown
 * as they stand.
 */
#include "catalog/CatalogIndex.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace tivora {
namespace {

// Builds small catalogues by hand, one item per call.
class CatalogBuilder {
public:
    // Every test starts from these locations, groups and classes, so the expected names in the
    // tests depend on them. A test that needs more adds to the public catalogue before it calls
    // build.
    CatalogBuilder() {
        catalog.locations = {{QStringLiteral("L1"), QStringLiteral("Stockholm")},
                             {QStringLiteral("L2"), QStringLiteral("Malmö")}};
        // Code 100 occurs twice on purpose: an item in group 100 must get the category iPhone,
        // from the first of the two.
        catalog.groups = {{QStringLiteral("100"), QStringLiteral("iPhone")},
                          {QStringLiteral("110"), QStringLiteral("iPad")},
                          {QStringLiteral("100"), QStringLiteral("Second group with a repeated code")}};
        // The third text is the class type. DEMO, SLUTL and OM have the type EXTRA just as HP and
        // CASE do, yet they must not become a subcategory; KAMP and LOW have types that give none
        // either.
        catalog.classes = {
            {QStringLiteral("IP15"), QStringLiteral("iPhone 15"), QStringLiteral("APPLE")},
            {QStringLiteral("HP"), QStringLiteral("Headphones"), QStringLiteral("EXTRA")},
            {QStringLiteral("CASE"), QStringLiteral("Cases"), QStringLiteral("EXTRA")},
            {QStringLiteral("DEMO"), QStringLiteral("Demo"), QStringLiteral("EXTRA")},
            {QStringLiteral("SLUTL"), QStringLiteral("End of life"), QStringLiteral("EXTRA")},
            {QStringLiteral("OM"), QStringLiteral("Repacked"), QStringLiteral("EXTRA")},
            {QStringLiteral("KAMP"), QStringLiteral("Campaign"), QStringLiteral("PRICE")},
            {QStringLiteral("LOW"), QStringLiteral("lowercase type"), QStringLiteral("apple")},
        };
    }

    // Adds no check for a code that is already there, so a test can create duplicates. It returns
    // the builder itself, so calls chain, and items land in the catalogue in call order, which
    // later fixes both the entry positions and the order of equal names.
    CatalogBuilder& item(const QString& code, const QString& name,
                         const QString& group = QStringLiteral("100"), QStringList classes = {},
                         std::vector<StockMap::List> stock = {}, double price = 100,
                         std::optional<double> cost = std::nullopt) {
        Catalog::Item item;
        item.code = code;
        item.name = name;
        item.group = group;
        item.price = price;
        item.cost = cost;
        item.classes = std::move(classes);
        // Each list is a location code with its numbers in the order stock, order, coming. The
        // list may have any length and name any location, which lets tests pass irregular lines
        // and unknown locations.
        item.stock = StockMap::fromLists(stock);
        catalog.items.push_back(std::move(item));
        return *this;
    }

    // Being const, it leaves the builder's catalogue as it was, so one builder can give several
    // indexes that differ only in locale or in whether purchase prices are kept.
    CatalogIndex build(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                       bool keepPurchasePrices = true) const {
        CatalogIndex::Options options;
        options.locale = locale;
        options.keepPurchasePrices = keepPurchasePrices;
        return CatalogIndex(catalog, options);
    }

    // Public so that tests can change what item() does not cover, such as a further location.
    Catalog catalog;
};

ProductSearchParameters searchFor(const QString& text) {
    ProductSearchParameters parameters;
    parameters.searchText = text;
    return parameters;
}

// Keeps the order of the products, so comparing the list checks the sorting as well as the hits.
// The same holds for codes below.
QStringList names(const std::vector<Product>& products) {
    QStringList result;
    for (const Product& product : products) {
        result.append(product.name);
    }
    return result;
}

QStringList codes(const std::vector<Product>& products) {
    QStringList result;
    for (const Product& product : products) {
        result.append(product.mpn);
    }
    return result;
}

// The first class of type APPLE wins wherever it stands in the list; without one, the first EXTRA
// class that is not excluded is taken. With HP before IP15 the result is therefore iPhone 15, and
// with DEMO before HP it is Headphones.
TEST(CatalogIndex, SubcategoryComesFromTheFirstAppleClassThenTheFirstUsableExtraClass) {
    struct Case {
        QStringList classes;
        std::optional<QString> subcategory;
    };
    const std::vector<Case> cases = {
        {{"DEMO", "HP"}, QStringLiteral("Headphones")},
        {{"SLUTL", "OM"}, std::nullopt},
        {{"HP", "IP15"}, QStringLiteral("iPhone 15")}, // APPLE later beats EXTRA earlier
        {{"HP", "CASE"}, QStringLiteral("Headphones")},
        {{"NOPE", "CASE"}, QStringLiteral("Cases")}, // unknown codes are skipped
        {{"KAMP"}, std::nullopt},                    // other types only carried
        {{"LOW"}, std::nullopt},                     // type compared case-sensitively
        {{}, std::nullopt},
    };
    CatalogBuilder builder;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The code is the case's number and all names are equal, so entry i belongs to case i.
        builder.item(QString::number(i), QStringLiteral("Item"), QStringLiteral("100"), cases[i].classes);
    }
    const CatalogIndex index = builder.build();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(index.entries()[i].subcategory, cases[i].subcategory)
            << cases[i].classes.join(',').toStdString();
    }
    // The classification lists every code as given, excluded and unknown ones included.
    const Product product = index.makeProduct(index.entries()[4], std::nullopt);
    EXPECT_EQ(product.classification, QStringLiteral("NOPE,CASE"));
    // An item without classes gets an empty classification, while its subcategory is absent.
    EXPECT_EQ(index.makeProduct(index.entries()[7], std::nullopt).classification, QString(""));
}

// Group 999 is in no group list, so its bare code stands in as the category and also appears among
// the parent categories.
TEST(CatalogIndex, CategoryIsTheFirstGroupsNameOrTheBareGroupCode) {
    const CatalogIndex index =
        CatalogBuilder().item("A", "One", "100").item("B", "Two", "999").item("C", "Three", "110").build();
    // By name the order would be One, Three, Two; entry 1 is nevertheless Two, since entries stay
    // in catalogue order.
    EXPECT_EQ(index.entries()[0].category, QStringLiteral("iPhone"));
    EXPECT_EQ(index.entries()[1].category, QStringLiteral("999"));
    // The parent categories come sorted, and the name of the second group with code 100 is not
    // among them.
    EXPECT_EQ(index.parentCategories(), QStringList({"999", "iPad", "iPhone"}));
}

// Each word may be found in either the name or the code, in any order. X15Y matches "iphone 15"
// because iphone is in its name and 15 in its code.
TEST(CatalogIndex, EveryWordMustOccurInTheFoldedNameAndCode) {
    const CatalogIndex index = CatalogBuilder()
                                   .item("P1", "iPhone 15 Pro")
                                   .item("P2", "Case for iPhone 15")
                                   .item("X15Y", "iPhone charger")
                                   .item("P4", "iPhone 14")
                                   .item("P5", "Café Stand")
                                   .build();
    EXPECT_EQ(codes(index.search(searchFor("iphone 15"))), QStringList({"P2", "P1", "X15Y"}));
    // The no-break space, the tab and the ideographic space all separate words or are trimmed, so
    // this is the same search as the one above.
    EXPECT_EQ(codes(index.search(searchFor(QString::fromUtf8("\u00a0 15\tIPHONE\u3000")))),
              QStringList({"P2", "P1", "X15Y"}));
    // Folding drops accents as well as case, on both sides: cafe finds Café, and so does CAFÉ.
    EXPECT_EQ(codes(index.search(searchFor("cafe"))), QStringList({"P5"}));
    EXPECT_EQ(codes(index.search(searchFor(QString::fromUtf8("CAFÉ")))), QStringList({"P5"}));
    EXPECT_EQ(codes(index.search(searchFor("p4"))), QStringList({"P4"}));
    EXPECT_TRUE(index.search(searchFor("iphone 16")).empty());
    // A word never matches across two haystacks.
    EXPECT_TRUE(index.search(searchFor("p1 case")).empty());
    // Text of blanks only holds no words and so filters nothing out.
    EXPECT_EQ(index.search(searchFor("  ")).size(), 5u);
}

// Both filters must hold when both are set, and an empty one does not filter. The parameters are
// reused from step to step, so each expectation depends on what was set or cleared before it.
TEST(CatalogIndex, CategoryAndSubcategoryFiltersCompareFolded) {
    const CatalogIndex index = CatalogBuilder()
                                   .item("A", "iPad Pro", "110", {"IP15"})
                                   .item("B", "iPad Air", "110")
                                   .item("C", "iPhone", "100", {"HP"})
                                   .build();
    ProductSearchParameters parameters;
    parameters.category = QStringLiteral("IPAD");
    // iPad Air sorts before iPad Pro, hence B before A although A was added first.
    EXPECT_EQ(codes(index.search(parameters)), QStringList({"B", "A"}));
    parameters.subcategory = QStringLiteral("iphone 15");
    EXPECT_EQ(codes(index.search(parameters)), QStringList({"A"}));
    parameters.category.clear();
    parameters.subcategory = QStringLiteral("headphones");
    EXPECT_EQ(codes(index.search(parameters)), QStringList({"C"}));
    parameters.subcategory = QStringLiteral("Unknown");
    EXPECT_TRUE(index.search(parameters).empty());
    parameters.subcategory.clear();
    parameters.category = QStringLiteral("Nothing");
    EXPECT_TRUE(index.search(parameters).empty());
    // Only subcategories that some item has are listed; Cases is a class in the catalogue but no
    // item here uses it.
    EXPECT_EQ(index.subCategories(), QStringList({"Headphones", "iPhone 15"}));
}

// The warehouse changes which figures a product shows, not which products are found, as long as
// the name exists. Unlike category and subcategory, the name is compared case-sensitively, so
// "stockholm" finds nothing.
TEST(CatalogIndex, WarehouseChoosesStockFiguresAndAnUnknownNameFindsNothing) {
    CatalogBuilder builder;
    builder.catalog.locations.push_back({QStringLiteral("L3"), QStringLiteral("Stockholm")});
    const CatalogIndex index = builder.item("A", "Alpha", "100", {}, {{"L1", {5, 7, 1}}, {"L2", {2, 0, 3}}})
                                   .item("B", "Beta", "100", {}, {{"L2", {4, 1, 0}}})
                                   .build();
    ProductSearchParameters parameters;
    parameters.warehouse = QStringLiteral("Stockholm"); // the first of two locations with this name
    const auto products = index.search(parameters);
    ASSERT_EQ(products.size(), 2u);
    // Alpha at L1 has stock 5 and order 7, and available is their difference, 5 - 7 = -2; it may
    // be negative.
    EXPECT_EQ(products[0].available, -2);
    EXPECT_EQ(products[1].stock, 0); // no line there: still found, with zeros
    EXPECT_EQ(products[1].available, 0);
    parameters.warehouse = QStringLiteral("stockholm");
    EXPECT_TRUE(index.search(parameters).empty());
    parameters.warehouse = QStringLiteral("Nowhere");
    EXPECT_TRUE(index.search(parameters).empty());
    // Warehouses are listed in catalogue order, neither sorted nor with repeated names merged.
    EXPECT_EQ(index.warehouses(), QStringList({"Stockholm", QString::fromUtf8("Malmö"), "Stockholm"}));
    EXPECT_EQ(index.locationCodeByName(QStringLiteral("Stockholm")), QStringLiteral("L1"));
}

// A line counts only if it has exactly three numbers and its location is in the catalogue. GHOST's
// 100 is therefore left out, and Beta's lines of two and four numbers add nothing.
TEST(CatalogIndex, StockSumsReadOnlyThreeNumberLinesOfCatalogueLocations) {
    const CatalogIndex index =
        CatalogBuilder()
            .item("A", "Alpha", "100", {}, {{"L1", {5, 7, 1}}, {"L2", {2, 0, 3}}, {"GHOST", {100, 0, 0}}})
            .item("B", "Beta", "100", {}, {{"L1", {1, 1}}, {"L2", {3, 1, 0, 9}}})
            .build();
    // Without a location the figures are summed: stock 5 + 2 = 7, order 7 + 0 = 7, coming 1 + 3 =
    // 4, and available 7 - 7 = 0.
    const Product all = index.makeProduct(index.entries()[0], std::nullopt);
    EXPECT_EQ(all.stock, 7);
    EXPECT_EQ(all.order, 7);
    EXPECT_EQ(all.coming, 4);
    EXPECT_EQ(all.available, 0);
    const Product first = index.makeProduct(index.entries()[0], QStringLiteral("L1"));
    EXPECT_EQ(first.available, -2);
    const Product irregular = index.makeProduct(index.entries()[1], std::nullopt);
    EXPECT_EQ(irregular.stock, 0);
    EXPECT_EQ(irregular.order, 0);

    // The sum over all locations equals the sum of the per-location rows.
    const auto rows = index.warehouseStock(QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].location, QStringLiteral("Stockholm"));
    EXPECT_EQ(rows[0].stock + rows[1].stock, all.stock);
    // A code whose lines are all irregular gives no rows, the same as a code that does not exist.
    EXPECT_TRUE(index.warehouseStock(QStringLiteral("B")).empty());
    EXPECT_TRUE(index.warehouseStock(QStringLiteral("missing")).empty());
}

// Signed overflow is undefined behaviour in C++, so sums and the difference must stop at the
// limits of the type: max + 5 stays max and min - 5 stays min.
TEST(CatalogIndex, StockSumsSaturateInsteadOfOverflowing) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    const CatalogIndex index =
        CatalogBuilder()
            .item("A", "Alpha", "100", {}, {{"L1", {max, min, max}}, {"L2", {5, -5, 1}}})
            .item("B", "Beta", "100", {}, {{"L1", {min, 1, 0}}})
            .build();
    const Product summed = index.makeProduct(index.entries()[0], std::nullopt);
    EXPECT_EQ(summed.stock, max);
    EXPECT_EQ(summed.order, min);
    EXPECT_EQ(summed.coming, max);
    EXPECT_EQ(summed.available, max); // max - min
    // The subtraction saturates downwards too: min - 1 stays min.
    EXPECT_EQ(index.makeProduct(index.entries()[1], std::nullopt).available, min);
}

// Both items keep their own entry and product; only a lookup by code has to choose, and it takes
// the one that comes first in the catalogue.
TEST(CatalogIndex, DuplicateCodesAreAllFoundButLookupsUseTheFirst) {
    const CatalogIndex index = CatalogBuilder()
                                   .item("A", "First", "100", {}, {{"L1", {1, 0, 0}}})
                                   .item("A", "Second", "100", {}, {{"L1", {2, 0, 0}}})
                                   .build();
    EXPECT_EQ(names(index.search({})), QStringList({"First", "Second"}));
    EXPECT_EQ(index.entryByCode(QStringLiteral("A"))->item->name, QStringLiteral("First"));
    EXPECT_EQ(index.warehouseStock(QStringLiteral("A"))[0].stock, 1);
    EXPECT_EQ(index.entryByCode(QStringLiteral("B")), nullptr);
}

// Digits are compared one by one, not as numbers, so Apple 10 precedes apple 2. Swedish puts å, ä
// and ö after z, while English sorts them with a and o; the same names thus need a different order
// for each locale.
TEST(CatalogIndex, SortsByNameWithTheLocalesCaseInsensitiveCollationStably) {
    CatalogBuilder builder;
    for (const char* name : {"zebra", "Äpple", "apple 2", "Banan", "Apple 2", "ösa", "Apple 10", "åsna"}) {
        builder.item(QString::fromUtf8(name), QString::fromUtf8(name));
    }
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    EXPECT_EQ(names(builder.build(swedish).search({})),
              QStringList({"Apple 10", "apple 2", "Apple 2", "Banan", "zebra", QString::fromUtf8("åsna"),
                           QString::fromUtf8("Äpple"), QString::fromUtf8("ösa")}));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(names(builder.build(english).search({})),
              QStringList({QString::fromUtf8("Äpple"), "Apple 10", "apple 2", "Apple 2",
                           QString::fromUtf8("åsna"), "Banan", QString::fromUtf8("ösa"), "zebra"}));
    // Hits of a word search come in the same order.
    EXPECT_EQ(names(builder.build(swedish).search(searchFor("apple"))),
              QStringList({"Apple 10", "apple 2", "Apple 2", QString::fromUtf8("Äpple")}));
    // Comparing by character code would put the capital A first. Here the two names are equal and
    // keep catalogue order, even in the C locale.
    EXPECT_EQ(names(builder.build(QLocale::c()).search(searchFor("2"))), QStringList({"apple 2", "Apple 2"}));

    // Names that differ only in case compare equal, so their products stay in catalogue order even
    // where one spelling comes back after another.
    CatalogBuilder cases;
    // Breaking ties by spelling would bring A3 next to A1, ahead of A2.
    cases.item("A1", "ipad").item("A2", "IPAD").item("A3", "ipad").item("A4", "Ipad");
    for (const QLocale& locale : {swedish, QLocale::c()}) {
        EXPECT_EQ(codes(cases.build(locale).search({})), QStringList({"A1", "A2", "A3", "A4"}))
            << qPrintable(locale.name());
    }
}

// The VAT price is the net price times 1.25, rounded to two decimals: 0.18 gives 0.225 and so
// 0.23, where rounding half to even would give 0.22. Negative prices round away from zero as well,
// so -0.025 becomes -0.03.
TEST(CatalogIndex, PricesBecomeDecimalsAndTheVatPriceIsRoundedHalfAwayFromZero) {
    struct Case {
        double price;
        const char* net;
        const char* vat;
    };
    // The net price keeps the digits of the double's shortest decimal form and is not rounded
    // itself: 0.30000000000000004 stays as it is, while its VAT price, 0.37500000000000005,
    // becomes 0.38.
    const std::vector<Case> cases = {
        {19.99, "19.99", "24.99"},
        {10.01, "10.01", "12.51"},
        {0.02, "0.02", "0.03"},
        {-0.02, "-0.02", "-0.03"},
        {0.18, "0.18", "0.23"},
        {100.46, "100.46", "125.58"},
        {1299, "1299", "1623.75"},
        {0.30000000000000004, "0.30000000000000004", "0.38"},
        // Large whole numbers: the catalogue's own digits, not the binary value's.
        {3.602879701896397e16, "36028797018963970", "45035996273704962.5"},
        {18446744073709551615.0, "18446744073709552000", "23058430092136940000"},
    };
    CatalogBuilder builder;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        builder.item(QString::number(i), QStringLiteral("Item"), QStringLiteral("100"), {}, {},
                     cases[i].price);
    }
    // A price or cost of zero means that there is none, so the product's fields must be absent
    // rather than 0.
    builder.item("zero", "Item", "100", {}, {}, 0, 0);
    // The largest double times 1.25 no longer fits a double, so the VAT price can only be right if
    // it is calculated in decimals.
    builder.item("huge", "Item", "100", {}, {}, 1.7976931348623157e308, 1e-300);
    const CatalogIndex index = builder.build();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Product product = index.makeProduct(index.entries()[i], std::nullopt);
        ASSERT_TRUE(product.price && product.priceVAT);
        EXPECT_EQ(product.price->toStdString(), cases[i].net);
        EXPECT_EQ(product.priceVAT->toStdString(), cases[i].vat) << cases[i].net;
    }
    const Product zero = index.makeProduct(*index.entryByCode(QStringLiteral("zero")), std::nullopt);
    EXPECT_FALSE(zero.price);
    EXPECT_FALSE(zero.priceVAT);
    EXPECT_FALSE(zero.priceIn);
    // Extreme figures stay exact.
    const Product huge = index.makeProduct(*index.entryByCode(QStringLiteral("huge")), std::nullopt);
    ASSERT_TRUE(huge.priceVAT && huge.priceIn);
    EXPECT_EQ(*huge.price, *Decimal::parse(std::string_view("1.7976931348623157e308")));
    EXPECT_EQ(*huge.priceVAT, *Decimal::parse(std::string_view("2.247116418577894625e308")));
    EXPECT_EQ(*huge.priceIn, *Decimal::parse(std::string_view("1e-300")));
}

// The builder makes two indexes from the same catalogue, one with purchase prices and one without.
// A cost of zero counts as no purchase price, just as a missing one does.
TEST(CatalogIndex, PurchasePriceComesFromCostAndCanBeLeftOut) {
    CatalogBuilder builder;
    builder.item("A", "With cost", "100", {}, {}, 100, 79.9);
    builder.item("B", "Cost zero", "100", {}, {}, 100, 0);
    builder.item("C", "Last cost only", "100", {}, {}, 100);
    builder.item("D", "Large cost", "100", {}, {}, 100, 3.602879701896397e16);
    builder.catalog.items.back().lastCost = 50;
    const CatalogIndex index = builder.build();
    EXPECT_EQ(index.makeProduct(index.entries()[0], std::nullopt).priceIn->toStdString(), "79.9");
    EXPECT_FALSE(index.makeProduct(index.entries()[1], std::nullopt).priceIn);
    EXPECT_FALSE(index.makeProduct(index.entries()[2], std::nullopt).priceIn);
    EXPECT_EQ(index.makeProduct(*index.entryByCode(QStringLiteral("D")), std::nullopt).priceIn->toStdString(),
              "36028797018963970");

    const CatalogIndex withoutCost = builder.build(QLocale::c(), false);
    EXPECT_FALSE(withoutCost.keepsPurchasePrices());
    EXPECT_FALSE(withoutCost.search({})[0].priceIn);
    // Leaving prices out means removing them from the catalogue the index holds, not just from its
    // products, so nothing that reads the items can reach them.
    for (const Catalog::Item& item : withoutCost.catalog().items) {
        EXPECT_FALSE(item.cost);
        EXPECT_FALSE(item.lastCost);
    }
}

// Sizes are picked out of the name, wherever they stand, and joined with a slash; the word between
// them is dropped. Sales and distributor fields have no source in the catalogue and must come out
// absent, zero or false.
TEST(CatalogIndex, ProductCarriesNamesSizesAndFixedFields) {
    const CatalogIndex index = CatalogBuilder().item("MU1", "iPad 16GB und 512GB", "110", {"HP"}).build();
    const Product product = index.search({})[0];
    EXPECT_EQ(product.name, QStringLiteral("iPad 16GB und 512GB"));
    EXPECT_EQ(product.mpn, QStringLiteral("MU1"));
    EXPECT_EQ(product.category, QStringLiteral("iPad"));
    EXPECT_EQ(product.subcategory, QStringLiteral("Headphones"));
    EXPECT_EQ(product.specifications, QStringLiteral("16GB/512GB"));
    EXPECT_FALSE(product.lastSold);
    EXPECT_FALSE(product.averageSoldMonth);
    EXPECT_EQ(product.distributorStock, 0);
    EXPECT_FALSE(product.hasDistributorData);
}

// A product must not refer to memory of the index or its catalogue, because callers may keep it
// longer than both. Two items with the same category, classes and sizes are used so that texts
// equal in both products are checked in each.
TEST(CatalogIndex, ProductsKeepTheirTextsAfterTheIndexIsGone) {
    std::vector<Product> products;
    Catalog catalog;
    {
        CatalogBuilder builder;
        builder.item("MU1", "iPad 16GB", "110", {"HP", "DEMO"})
            .item("MU2", "iPad 16GB", "110", {"HP", "DEMO"});
        // This copy may still share string data with the builder's catalogue, so the texts are
        // only truly given up when it is replaced below.
        catalog = builder.catalog;
        // The index is a temporary that ends with this statement, before any product is read.
        products = builder.build().search({});
    }
    catalog = Catalog(); // nothing of the catalogue the index was built from remains either
    ASSERT_EQ(products.size(), 2u);
    for (const Product& product : products) {
        EXPECT_EQ(product.category, QStringLiteral("iPad"));
        EXPECT_EQ(product.subcategory, QStringLiteral("Headphones"));
        EXPECT_EQ(product.specifications, QStringLiteral("16GB"));
        EXPECT_EQ(product.classification, QStringLiteral("HP,DEMO"));
    }
    EXPECT_EQ(products[1].name, QStringLiteral("iPad 16GB"));
    EXPECT_EQ(products[1].mpn, QStringLiteral("MU2"));
}

TEST(CatalogIndex, EmptyCatalogueFindsNothing) {
    // The braces matter: with parentheses this would declare a function instead of an index.
    const CatalogIndex index{Catalog()};
    EXPECT_TRUE(index.search({}).empty());
    EXPECT_TRUE(index.search(searchFor("x")).empty());
    EXPECT_TRUE(index.parentCategories().isEmpty());
    EXPECT_TRUE(index.warehouses().isEmpty());
}

} // namespace
} // namespace tivora

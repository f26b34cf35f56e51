/*
 * Pins the exact CSV text of the product export: header, field order, quoting, the leading
 * apostrophe, and the text of amounts, averages, dates and stock status. The whole-line tests go
 * through makeCSV, which takes the products, a map from mpn to tags, and a locale. The table tests
 * call the single-field functions directly, so a failure there points at one rule rather than at a
 * whole line. Locale-dependent calls are given their locale explicitly, which keeps the expected
 * separators independent of the machine's settings.
 */
#include "services/ExcelExporter.h"

#include <gtest/gtest.h>

using tivora::Decimal;
using tivora::ExcelExporter;
using tivora::Product;

namespace {

Product product(const QString& mpn, const QString& name) {
    Product p;
    p.mpn = mpn;
    p.name = name;
    return p;
}

// The parse result is dereferenced unchecked, so pass only text that is a valid number. Starting
// from text instead of a double keeps amounts such as 0.135 exact, which the rounding cases rely
// on.
Decimal dec(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// The closing line feed is part of the constant: it lets one test compare the whole output with it
// and another skip exactly its length to reach the first product line.
const QString kHeader =
    QStringLiteral("MPN,Product Name,Category,Subcategory,Specifications,Price (Net),Price (VAT),"
                   "Purchase Price,Stock,Available,On Order,Coming,Classification,Stock Status,"
                   "Last Sold,Average Sold/Month,Tags,Distributor Stock\n");

} // namespace

TEST(ExcelExporterTest, EmptyListWritesOnlyTheHeaderLine) {
    EXPECT_EQ(ExcelExporter::makeCSV({}, {}, QLocale::c()), kHeader);
}

TEST(ExcelExporterTest, WritesEighteenFieldsPerProductInListOrder) {
    Product full = product(QStringLiteral("MU7A3KS/A"), QStringLiteral("iPhone 15 Pro, 256GB"));
    full.category = QStringLiteral("iPhone");
    full.subcategory = QStringLiteral("iPhone 15 Pro");
    full.specifications = QStringLiteral("256GB");
    full.price = dec("10399.2");
    full.priceVAT = dec("12999");
    // Exactly halfway between two cents, so it goes to the even one: 9,000.12 in the expected
    // line, not 9,000.13.
    full.priceIn = dec("9000.125");
    full.stock = 12;
    full.available = 9;
    full.order = 3;
    // A negative count keeps its minus sign and gets no apostrophe, since that treatment is for
    // text columns.
    full.coming = -2;
    full.classification = QStringLiteral("APPLE,SLUTL");
    full.averageSoldMonth = 4.56;
    full.distributorStock = 40;
    // The name holds a carriage return and not a line feed, so it forces quoting yet stays in one
    // piece when the output is split at line feeds below.
    Product bare = product(QStringLiteral("X1"), QStringLiteral("Cable \"USB-C\"\rline"));

    // Tags are found by mpn. The first product's two tags are joined with "; ", which needs no
    // quotes; the second product has no entry and gets an empty field.
    const ExcelExporter::TagMap tags{
        {QStringLiteral("MU7A3KS/A"), {QStringLiteral("EOL"), QStringLiteral("Popular")}}};
    const QString csv =
        ExcelExporter::makeCSV({full, bare}, tags, QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList lines = csv.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << csv.toStdString(); // two products, and the text ends with a line feed
    EXPECT_EQ(lines[0] + QLatin1Char('\n'), kHeader);
    // The thousands comma of the US format is what puts the amounts in quotes. The empty field
    // after In Stock is the last sale, which was not set.
    EXPECT_EQ(lines[1], QStringLiteral("MU7A3KS/A,\"iPhone 15 Pro, 256GB\",iPhone,iPhone 15 Pro,256GB,"
                                       "\"kr\u00a010,399.20\",\"kr\u00a012,999.00\",\"kr\u00a09,000.12\","
                                       "12,9,3,-2,\"APPLE,SLUTL\",In Stock,,4.6,EOL; Popular,40"));
    // Unset texts, prices, last sale and average become empty fields, while unset counts are
    // written as 0, so the line still has eighteen fields.
    EXPECT_EQ(lines[2], QStringLiteral("X1,\"Cable \"\"USB-C\"\"\rline\",,,,,,,0,0,0,0,,Out of Stock,,,,0"));
    EXPECT_EQ(lines[3], QString());
}

// A field with a comma, a line feed, a carriage return or a double quote is wrapped in quotes, and
// inner quotes are doubled: say "hi" becomes "say ""hi""". Semicolons and tabs do not count as
// separators here, and an empty field stays empty instead of becoming a pair of quotes.
TEST(ExcelExporterTest, QuotesOnlyForCommaLineBreakAndDoubleQuote) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("cr\ronly"), QStringLiteral("\"cr\ronly\"")},
        {QStringLiteral("semi;tab\t"), QStringLiteral("semi;tab\t")},
        {QString(), QString()},
    };
    for (const auto& [field, expected] : cases) {
        EXPECT_EQ(ExcelExporter::escapeField(field), expected) << field.toStdString();
    }
}

// A text that a spreadsheet would take for a formula is written with a leading apostrophe, in every text
// column, and then quoted by the usual rules; numbers keep their sign.
TEST(ExcelExporterTest, TextsThatLookLikeFormulasGetALeadingApostrophe) {
    struct Row {
        const char* name;
        QString text;
        QString written; // as the field stands in the line
    };
    // The apostrophe is added first and the quoting looks at the result. A leading tab therefore
    // gives an unquoted field, while a leading carriage return gives a quoted one with the
    // apostrophe inside the quotes. Only the first character of the field decides: an equals sign
    // later in the text, even after a carriage return, gets no apostrophe of its own.
    const Row rows[] = {
        {"equals", QStringLiteral("=1+1"), QStringLiteral("'=1+1")},
        {"plus", QStringLiteral("+46 70"), QStringLiteral("'+46 70")},
        {"minus", QStringLiteral("-2 pack"), QStringLiteral("'-2 pack")},
        {"at", QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {"tab", QStringLiteral("\tx"), QStringLiteral("'\tx")},
        {"carriage return", QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {"formula after a carriage return", QStringLiteral("=1+1\r=2+2"), QStringLiteral("\"'=1+1\r=2+2\"")},
        {"quoted after the apostrophe", QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
         QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"")},
        {"equals inside", QStringLiteral("USB-C = Lightning"), QStringLiteral("USB-C = Lightning")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same text goes into each text column, the mpn included, so one comparison per row
        // covers all of them.
        Product p = product(row.text, row.text);
        p.category = row.text;
        p.subcategory = row.text;
        p.specifications = row.text;
        p.classification = row.text;
        // The negative numbers begin with the same minus sign that earns a text its apostrophe,
        // and must come out without one.
        p.stock = -3;
        p.available = -5;
        p.price = dec("-5");
        // The key is the raw text, so the tags are found only if the lookup uses the mpn before
        // the apostrophe is added.
        const ExcelExporter::TagMap tags{{row.text, {row.text}}};
        const QString csv =
            ExcelExporter::makeCSV({p}, tags, QLocale(QLocale::English, QLocale::UnitedStates));
        const QString& w = row.written;
        // Past the header, the rest must be exactly one line. The price is unquoted because 5.00
        // has no comma, and a stock of -3 reads as Out of Stock.
        EXPECT_EQ(
            csv.mid(kHeader.size()),
            QStringList({w, w, w, w, w, QStringLiteral("-kr\u00a05.00"), QString(), QString(),
                         QStringLiteral("-3"), QStringLiteral("-5"), QStringLiteral("0"), QStringLiteral("0"),
                         w, QStringLiteral("Out of Stock"), QString(), QString(), w, QStringLiteral("0")})
                    .join(QLatin1Char(',')) +
                QLatin1Char('\n'));
    }
}

TEST(ExcelExporterTest, StockStatusTable) {
    struct Case {
        std::int64_t stock, available, distributor;
        const char* status;
    };
    // The rows fit one reading. Stock plus distributor at zero or below is out of stock; otherwise
    // available plus distributor decides, with zero or less fully allocated, 1 to 4 low, and 5 or
    // more in stock. For 1, -10, 14 the sums are 15 and 4, hence Low Stock.
    const Case cases[] = {
        {0, 0, 0, "Out of Stock"},     {0, 7, 0, "Out of Stock"},    {-1, 9, 0, "Out of Stock"},
        {3, -2, 0, "Fully Allocated"}, {3, 0, 0, "Fully Allocated"}, {3, 1, 0, "Low Stock"},
        {3, 4, 0, "Low Stock"},        {5, 5, 0, "In Stock"},        {0, 0, 2, "Low Stock"},
        {0, -3, 2, "Fully Allocated"}, {0, 0, 5, "In Stock"},        {1, -10, 14, "Low Stock"},
    };
    for (const Case& c : cases) {
        Product p;
        p.stock = c.stock;
        p.available = c.available;
        p.distributorStock = c.distributor;
        EXPECT_EQ(ExcelExporter::stockStatus(p), QString::fromLatin1(c.status))
            << c.stock << " " << c.available << " " << c.distributor;
    }
}

TEST(ExcelExporterTest, AverageSoldHasOneDecimalRoundedLikePrintf) {
    // Rounding works on the stored binary value. 0.25 and -1.25 are exact ties and go to the even
    // digit; 0.35 is stored slightly below and gives 0.3, 0.45 slightly above and gives 0.5. Large
    // values get no thousands separator, and no value gives empty text.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {4.56, "4.6"},
        {3.0, "3.0"},
        {0.25, "0.2"},
        {0.35, "0.3"},
        {0.45, "0.5"},
        {-1.25, "-1.2"},
        {1234567.0, "1234567.0"},
        {std::nullopt, ""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ExcelExporter::oneDecimalText(value), QString::fromLatin1(text)) << text;
    }
}

TEST(ExcelExporterTest, CurrencyFollowsTheLocaleAndRoundsHalvesToEven) {
    // The locale decides separators and the place of the symbol, but not the currency: even the US
    // format shows kr.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale sweden(QLocale::Swedish, QLocale::Sweden);
    const QLocale germany(QLocale::German, QLocale::Germany);
    EXPECT_EQ(ExcelExporter::currencyText(dec("1299.5"), us), QStringLiteral("kr\u00a01,299.50"));
    // Two ties that go in different directions: 0.125 down to 0.12 and 0.135 up to 0.14, each to
    // the even cent.
    EXPECT_EQ(ExcelExporter::currencyText(dec("0.125"), us), QStringLiteral("kr\u00a00.12"));
    EXPECT_EQ(ExcelExporter::currencyText(dec("0.135"), us), QStringLiteral("kr\u00a00.14"));
    EXPECT_EQ(ExcelExporter::currencyText(dec("-5"), us), QStringLiteral("-kr\u00a05.00"));
    EXPECT_EQ(ExcelExporter::currencyText(std::nullopt, us), QString());
    EXPECT_EQ(ExcelExporter::currencyText(dec("12999.99"), sweden), QStringLiteral("12\u00a0999,99\u00a0kr"));
    EXPECT_EQ(ExcelExporter::currencyText(dec("1234.5"), germany), QStringLiteral("1.234,50\u00a0kr"));

    // With a comma as decimal separator every amount needs quoting in the file.
    Product p = product(QStringLiteral("A"), QStringLiteral("B"));
    p.price = dec("10");
    const QString line = ExcelExporter::makeCSV({p}, {}, germany).section(QLatin1Char('\n'), 1, 1);
    // The price is the sixth field, but its own comma splits it in two here, so pieces 5 and 6 are
    // taken together to get the whole quoted amount.
    EXPECT_EQ(line.section(QLatin1Char(','), 5, 6), QStringLiteral("\"10,00\u00a0kr\""));
}

TEST(ExcelExporterTest, DatesAndFileNameFollowTheLocale) {
    const QDate date(2024, 1, 5);
    EXPECT_EQ(ExcelExporter::dateText(date, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Jan 5, 2024"));
    EXPECT_EQ(ExcelExporter::dateText(date, QLocale(QLocale::Swedish, QLocale::Sweden)),
              QStringLiteral("5 jan. 2024"));
    EXPECT_EQ(ExcelExporter::dateText(std::nullopt, QLocale::c()), QString());
    // Each part of the time is padded to two digits and joined by hyphens, so 7:05:02 becomes
    // 07-05-02 and the name has no colons.
    EXPECT_EQ(ExcelExporter::proposedFileName(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 2)), QLocale::c()),
              QStringLiteral("products_export_2024-03-09_07-05-02.csv"));
}

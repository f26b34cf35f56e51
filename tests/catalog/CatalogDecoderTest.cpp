/*
 * Checks that the decoder turns a JSON catalogue into records and refuses a malformed one as a
 * whole, with a message. Many tests edit one small document by text replacement, so its exact
 * wording matters to them. Others build lists of thousands of items, because large documents are
 * read in batches on several threads and must give the same result as a single pass. The rest
 * cover odd input such as byte-order marks and deep nesting, the memory left behind and decoding
 * from several threads at once.
 */
#include "catalog/CatalogDecoder.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tivora {
namespace {

// One small document; each broken variant below replaces one piece of it.
const std::string kDocument = R"({
  "version": 7, "generated": "2026-12-01T10:00:00.000Z", "extra": {"ignored": [1, "x"]},
  "locations": [{"code": "L1", "name": "Stockholm", "city": "ignored"}, {"code": "L2", "name": "Göteborg"}],
  "groups": [{"code": "100", "name": "iPhone"}],
  "classes": [{"code": "IP15", "name": "iPhone 15", "type": "APPLE"}],
  "items": [
    {"code": "A1", "name": "iPhone 15 128GB", "group": "100", "price": 10490.5, "cost": 8000, "lastCost": null,
     "supplier": "APPLE", "type": "STOCK", "classes": ["IP15", "SLUTL"],
     "stock": {"L1": [5, 1, 0], "L2": [2.0, 0, 1e1], "X": [1, 2], "L1": [6, 2, 1]}, "unknown": true},
    {"code": "B2", "name": "Case", "group": "200", "price": 0,
     "supplier": "", "type": "", "classes": [], "stock": {}}
  ]
})";

// The view only borrows the bytes of the string. Some tests pass a temporary, which is gone at the
// end of the statement, and read the catalogue afterwards, so the result has to own its texts.
Expected<Catalog, CatalogDecodeError> decode(const std::string& json) {
    return CatalogDecoder::decode(QByteArrayView(json.data(), static_cast<qsizetype>(json.size())));
}

// Changes the first occurrence only, so a piece that appears more than once must be quoted with
// enough around it to hit the right one.
std::string replaced(const std::string& from, const std::string& to) {
    std::string json = kDocument;
    const auto at = json.find(from);
    // Names the text that is missing, for instance after an edit of kDocument. The replace() below
    // then throws, since npos lies past the end.
    EXPECT_NE(at, std::string::npos) << from;
    return json.replace(at, from.size(), to);
}

TEST(CatalogDecoder, DecodesEveryRecordAndIgnoresUnknownKeys) {
    const auto catalog = decode(kDocument);
    ASSERT_TRUE(catalog) << catalog.error().message.toStdString();
    EXPECT_EQ(catalog->version, 7);
    EXPECT_EQ(catalog->generated, QStringLiteral("2026-12-01T10:00:00.000Z"));
    ASSERT_EQ(catalog->locations.size(), 2u);
    EXPECT_EQ(catalog->locations[1].name, QStringLiteral("Göteborg"));
    ASSERT_EQ(catalog->classes.size(), 1u);
    EXPECT_EQ(catalog->classes[0].type, QStringLiteral("APPLE"));
    ASSERT_EQ(catalog->items.size(), 2u);

    const Catalog::Item& item = catalog->items[0];
    EXPECT_EQ(item.code, QStringLiteral("A1"));
    // A fraction of one half has an exact binary form, so plain equality works here.
    EXPECT_EQ(item.price, 10490.5);
    EXPECT_EQ(item.cost, 8000.0);
    EXPECT_FALSE(item.lastCost);
    EXPECT_EQ(item.classes, QStringList({QStringLiteral("IP15"), QStringLiteral("SLUTL")}));
    // A key that repeats keeps its last list, in the place of its first occurrence; whole numbers may
    // be written with a fraction of zero or an exponent.
    EXPECT_EQ(item.stock.size(), 3);
    EXPECT_EQ(item.stock.line(u"L1"), (StockMap::Line{6, 2, 1}));
    // The document writes these as 2.0, 0 and 1e1.
    EXPECT_EQ(item.stock.line(u"L2"), (StockMap::Line{2, 0, 10}));
    EXPECT_FALSE(item.stock.line(u"X")); // two numbers: kept, but no stock line
    const auto lists = item.stock.lists();
    // Four entries are written but L1 comes twice, which leaves L1, L2 and X in that order.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].key, QStringLiteral("L1"));
    EXPECT_EQ(lists[2].key, QStringLiteral("X"));
    EXPECT_EQ(lists[2].values, (std::vector<std::int64_t>{1, 2}));

    const Catalog::Item& bare = catalog->items[1];
    EXPECT_FALSE(bare.cost);
    // This item leaves lastCost out and the first one has it as null; both give an empty optional.
    EXPECT_FALSE(bare.lastCost);
    EXPECT_TRUE(bare.classes.isEmpty());
    EXPECT_TRUE(bare.stock.isEmpty());
}

// Uses both ends of the signed 64-bit range. A number read by way of a double would not survive:
// it holds 53 bits, so 9223372036854775807 would round up to 2^63, which no longer fits.
TEST(CatalogDecoder, KeepsExtremeWholeNumbers) {
    const auto catalog =
        decode(replaced(R"("L1": [6, 2, 1])", R"("L1": [9223372036854775807, -9223372036854775808, -1])"));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->items[0].stock.lists()[0].values, // the repeated key's last list
              (std::vector<std::int64_t>{INT64_MAX, INT64_MIN, -1}));
}

// An empty list is accepted where a missing one is not: the variant with items renamed to things
// is rejected below.
TEST(CatalogDecoder, EmptyListsDecode) {
    const auto catalog =
        decode(R"({"version":1,"generated":"","locations":[],"groups":[],"classes":[],"items":[]})");
    ASSERT_TRUE(catalog);
    EXPECT_TRUE(catalog->items.empty());
}

// One edit that must make kDocument unacceptable: the exact text to find and what takes its place.
struct Broken {
    const char* what;
    std::string from;
    std::string to;
};

// Names each case in test listings by what is broken, not by the bytes of the record.
void PrintTo(const Broken& broken, std::ostream* out) {
    *out << broken.what;
}

class CatalogDecoderRejects : public testing::TestWithParam<Broken> {};

// One bad value anywhere must fail the whole decode, with no catalogue holding the records that
// were fine.
TEST_P(CatalogDecoderRejects, TheWholeDocument) {
    const Broken& broken = GetParam();
    const auto catalog = decode(replaced(broken.from, broken.to));
    ASSERT_FALSE(catalog) << broken.what;
    EXPECT_FALSE(catalog.error().message.isEmpty());
}

// The version is bound to whole numbers of 64 bits: 9223372036854775808 is one above the largest,
// and 9.3e18 is whole but also too large. In the stock variants the edited list [5, 1, 0] is the
// first of two for L1. It is rejected although the later [6, 2, 1] would replace it, so stock
// lists are checked even when they are not kept.
INSTANTIATE_TEST_SUITE_P(
    BrokenVariants, CatalogDecoderRejects,
    testing::Values(Broken{"fractional version", R"("version": 7)", R"("version": 1.5)"},
                    Broken{"version as text", R"("version": 7)", R"("version": "7")"},
                    Broken{"version above 64 bits", R"("version": 7)", R"("version": 9223372036854775808)"},
                    Broken{"version 2^63 as a fraction", R"("version": 7)", R"("version": 9.3e18)"},
                    Broken{"missing version", R"("version": 7,)", ""},
                    Broken{"null generated", R"("2026-12-01T10:00:00.000Z")", "null"},
                    Broken{"locations as object", R"("locations": [)", R"("locations": {"a": )"},
                    Broken{"location without name", R"({"code": "L2", "name": "Göteborg"})",
                           R"({"code": "L2"})"},
                    Broken{"class without type", R"(, "type": "APPLE")", ""},
                    Broken{"group name a number", R"("name": "iPhone"})", R"("name": 5})"},
                    Broken{"missing items", R"("items": [)", R"("things": [)"},
                    Broken{"cost as text", R"("cost": 8000)", R"("cost": "8000")"},
                    Broken{"price null", R"("price": 10490.5)", R"("price": null)"},
                    Broken{"price missing", R"("price": 0,)", ""},
                    Broken{"code as number", R"("code": "A1")", R"("code": 1)"},
                    Broken{"classes holding a number", R"(["IP15", "SLUTL"])", R"(["IP15", 3])"},
                    Broken{"classes null", R"("classes": [],)", R"("classes": null,)"},
                    Broken{"stock missing", R"(, "stock": {}})", "}"},
                    Broken{"stock as list", R"("stock": {})", R"("stock": [])"},
                    Broken{"stock number with a fraction", R"([5, 1, 0])", R"([5, 2.5, 0])"},
                    Broken{"stock number as text", R"([5, 1, 0])", R"([5, "1", 0])"},
                    Broken{"stock value not a list", R"("X": [1, 2])", R"("X": 3)"},
                    Broken{"stock number null", R"([5, 1, 0])", R"([5, null, 0])"},
                    Broken{"item not an object", R"({"code": "B2")", R"(7, {"code": "B2")"},
                    Broken{"trailing content", R"(  ]
})",
                           R"(  ]
} {})"},
                    Broken{"truncated document", R"(  ]
})",
                           R"(  ])"},
                    Broken{"invalid UTF-8", R"("Case")", "\"Ca\xff\""}));

// Repeated keys keep their last value at every level, as common JSON readers do.
TEST(CatalogDecoder, ARepeatedKeyKeepsItsLastValueInEveryRecord) {
    // The edits pile up in this one copy, unlike with replaced(), so a single decode covers the
    // document itself and its locations, groups, classes and items.
    std::string json = kDocument;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {R"({"code": "L1", "name": "Stockholm")",
              R"({"code": "L0", "name": "Old", "code": "L1", "name": "Stockholm")"},
             {R"({"code": "100", "name": "iPhone"})", R"({"name": "x", "code": "100", "name": "iPhone"})"},
             {R"("type": "APPLE")", R"("type": "EXTRA", "type": "APPLE")"},
             {R"("version": 7)", R"("version": 1, "version": 7)"},
             {R"("price": 10490.5)", R"("price": "x", "price": 10490.5)"}}) {
        json.replace(json.find(from), from.size(), to);
    }
    const auto catalog = decode(json);
    ASSERT_TRUE(catalog) << catalog.error().message.toStdString();
    EXPECT_EQ(catalog->version, 7);
    EXPECT_EQ(catalog->locations[0].code, QStringLiteral("L1"));
    EXPECT_EQ(catalog->locations[0].name, QStringLiteral("Stockholm"));
    EXPECT_EQ(catalog->groups[0].name, QStringLiteral("iPhone"));
    EXPECT_EQ(catalog->classes[0].type, QStringLiteral("APPLE"));
    // The price that was overridden is the text "x", so a wrong type does no harm in a value that
    // a later one replaces. Stock lists are stricter, as the rejected variants show.
    EXPECT_EQ(catalog->items[0].price, 10490.5);
}

TEST(CatalogDecoder, RejectsDocumentsThatAreNoObject) {
    // A 0-byte cache file or an empty answer body: the same decoding error as any other, also from a
    // buffer without data.
    EXPECT_FALSE(CatalogDecoder::decode(QByteArrayView()));
    EXPECT_FALSE(CatalogDecoder::decode(QByteArray()));
    EXPECT_FALSE(decode(""));
    EXPECT_FALSE(decode(" \n"));
    // This and null are valid JSON, so it is the missing top-level object that fails them.
    EXPECT_FALSE(decode("[]"));
    EXPECT_FALSE(decode("null"));
}

// A byte-order mark before the document is skipped, as common JSON readers do; anywhere else it is no
// JSON.
TEST(CatalogDecoder, SkipsALeadingByteOrderMark) {
    // These three bytes are U+FEFF in UTF-8.
    const std::string mark = "\xEF\xBB\xBF";
    const auto marked = decode(mark + kDocument);
    ASSERT_TRUE(marked) << marked.error().message.toStdString();
    EXPECT_EQ(marked->items.size(), 2u);
    // Once the mark is skipped nothing is left, which fails like any empty document.
    EXPECT_FALSE(decode(mark));
    // Only one mark is skipped; the second stands where the object should begin.
    EXPECT_FALSE(decode(mark + mark + kDocument));
    // A single space in front is enough to make the mark an error, although JSON itself allows the
    // space.
    EXPECT_FALSE(decode(" " + mark + kDocument));
}

// An item list with more elements than the document could hold as items (zeros, empty objects) fails
// naming its first failing element, whether the list is read in batches or the document parsed whole
// (a top-level key written with an escape makes the decoder parse it whole).
TEST(CatalogDecoder, AListLongerThanTheDocumentCanHoldFailsAtItsFirstBadElement) {
    const std::string valid =
        R"({"code": "A", "name": "N", "group": "G", "price": 1, "supplier": "", "type": "", "classes": [],)"
        R"( "stock": {}})";
    // The element is repeated after validFirst good items, and reason is the complete message
    // expected.
    struct Row {
        const char* name;
        std::string element;
        int validFirst;
        const char* reason;
    };
    const Row rows[] = {
        {"zeros", "0", 0, "items[0]: expected an object"},
        {"empty objects", "{}", 0, "items[0].code: missing"},
        {"zeros after valid items", "0", 30, "items[30]: expected an object"},
    };
    for (const Row& row : rows) {
        for (const char* key : {"items", "\\u0069tems"}) {
            SCOPED_TRACE(std::string(row.name) + " under " + key);
            std::string json =
                R"({"version": 1, "generated": "", "locations": [], "groups": [], "classes": [], ")" +
                std::string(key) + R"(": [)";
            for (int i = 0; i < row.validFirst; ++i) {
                json += valid + ",";
            }
            // Zeros with their commas come to about 600 KB. An item like the one in valid takes
            // over 100 bytes, so that text has room for fewer than 6,000 of them, not 300,000.
            for (int i = 0; i < 300000; ++i) {
                json += (i ? "," : "") + row.element;
            }
            json += "]}";
            const auto catalog = decode(json);
            ASSERT_FALSE(catalog);
            // The index counts from zero over the whole list, so after 30 valid items the first
            // zero is items[30], wherever a batch begins.
            EXPECT_EQ(catalog.error().message, QString::fromLatin1(row.reason));
        }
    }
}

// Large catalogues are read on several threads; the outcome must not show it.
TEST(CatalogDecoder, LargeCataloguesDecodeInOrderAndReportTheFirstBrokenItem) {
    // Builds items whose values follow from their index: number 7 gets code C7, class K1 (7 % 3)
    // and stock L2 (7 % 5) with [7, 0, 0]. A broken one gets [7, 0.5]. Two numbers alone would be
    // accepted, so it is the fraction that fails it.
    const auto document = [](int count, const std::vector<int>& broken) {
        std::string json = R"({"version": 1, "generated": "", "locations": [], "groups": [], "classes": [],)"
                           R"( "items": [)";
        for (int i = 0; i < count; ++i) {
            const bool isBroken = std::find(broken.begin(), broken.end(), i) != broken.end();
            json +=
                (i ? "," : "") + std::string(R"({"code": "C)") + std::to_string(i) +
                R"(", "name": "N", "group": "G", "price": 1, "supplier": "", "type": "", "classes": ["K)" +
                std::to_string(i % 3) + R"("], "stock": {"L)" + std::to_string(i % 5) + R"(": [)" +
                std::to_string(i) + (isBroken ? ", 0.5]}}" : ", 0, 0]}}");
        }
        return json + "]}";
    };
    const auto whole = decode(document(20000, {}));
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->items.size(), 20000u);
    // Samples the list in steps of 997, which is no multiple of 3 or 5, so the samples meet
    // different classes and locations.
    for (std::size_t i = 0; i < whole->items.size(); i += 997) {
        const Catalog::Item& item = whole->items[i];
        EXPECT_EQ(item.code, QString("C%1").arg(i));
        EXPECT_EQ(item.classes, QStringList{QString("K%1").arg(i % 3)});
        EXPECT_EQ(item.stock.line(QString("L%1").arg(i % 5))->stock, static_cast<std::int64_t>(i));
    }
    // Repeated because the timing of the threads varies from run to run. The message must name
    // 3001, the lowest of the three, even when a thread meets 12345 or 19000 first.
    for (int round = 0; round < 5; ++round) {
        const auto broken = decode(document(20000, {19000, 12345, 3001}));
        ASSERT_FALSE(broken);
        EXPECT_TRUE(broken.error().message.contains(QStringLiteral("items[3001]")))
            << qPrintable(broken.error().message);
    }
}

// A large catalogue is parsed in batches cut between items; texts full of the characters that separate
// items (commas, brackets, quotes, backslashes) and nested unknown values must come out whole.
TEST(CatalogDecoder, ItemsKeepTextsThatHoldSeparatorsAcrossBatches) {
    // The raw string holds the text as JSON writes it, with its quotes and backslashes still
    // escaped.
    const auto name = [](int i) {
        return "N" + std::to_string(i) + R"(, ]} {[ \"quoted\" \\ \\\" end)";
    };
    std::string json =
        R"({"version": 1, "generated": "", "locations": [], "groups": [], "classes": [], "items": [)";
    for (int i = 0; i < 20000; ++i) {
        // The unknown key extra nests brackets both as structure and inside strings, so counting
        // brackets without regard to quotes would end an item in the wrong place.
        json += (i ? ",\n " : "") + std::string(R"({"code": "C)") + std::to_string(i) + R"(", "name": ")" +
                name(i) +
                R"(", "group": "G", "price": 1, "supplier": "", "type": "", "classes": [], "stock": {},)"
                R"( "extra": [[{"a": "],["}], ",", {"b": []}]})";
    }
    // Another items key, one level down and after the real list, must not be taken for the
    // catalogue's own.
    json += R"(], "after": {"items": "not these"}})";
    const auto catalog = decode(json);
    ASSERT_TRUE(catalog) << catalog.error().message.toStdString();
    ASSERT_EQ(catalog->items.size(), 20000u);
    for (int i = 0; i < 20000; i += 331) {
        EXPECT_EQ(catalog->items[i].code, QString("C%1").arg(i));
        // The escapes here belong to C++ and spell the decoded text: after the brackets come
        // "quoted", a lone backslash and a backslash with a quote.
        EXPECT_EQ(catalog->items[i].name, QString("N%1, ]} {[ \"quoted\" \\ \\\" end").arg(i));
    }
}

// Parsed in batches or whole, a document nests equally deep: the limit inside an item is the
// document's limit less the two levels above the item.
TEST(CatalogDecoder, AnItemMayNestAsDeeplyAsTheWholeDocumentAllows) {
    // Gives the greatest depth from 1000 to 1039 that still decodes, or -1 if none does. The
    // nested value goes either to the top level or into one item.
    const auto deepest = [](bool inItem) {
        int deepest = -1;
        for (int depth = 1000; depth < 1040; ++depth) {
            // A depth of 3 gives [[[]]].
            const std::string value = std::string(depth, '[') + std::string(depth, ']');
            std::string json = R"({"version": 1, "generated": "", "locations": [], "groups": [],)"
                               R"( "classes": [], "extra": )" +
                               (inItem ? std::string("0") : value) + R"(, "items": [)";
            // The deep value sits in item 2500 of 3000, far from the start of the list, and the
            // other items hold a 0 there to keep the shape the same.
            for (int i = 0; i < 3000; ++i) {
                json += (i ? "," : "") +
                        std::string(R"({"code": "C", "name": "N", "group": "G", "price": 1,)") +
                        R"( "supplier": "", "type": "", "classes": [], "stock": {}, "deep": )" +
                        (inItem && i == 2500 ? value : std::string("0")) + "}";
            }
            if (decode(json + "]}")) {
                deepest = depth;
            }
        }
        return deepest;
    };
    const int inDocument = deepest(false);
    // The limit has to lie within the depths tried, or the comparison below would say nothing
    // about it.
    ASSERT_GT(inDocument, 1000);
    // At the top level the value sits inside one container, the document. In an item it sits
    // inside three: the document, the items array and the item. Two fewer levels are left for it.
    EXPECT_EQ(deepest(true), inDocument - 2);
}

#if defined(__GLIBC__)
// The parser's buffers take several times the document; none of them may outlive the decode (a
// parser kept per thread held them for the life of every pool thread that ever decoded a catalogue).
TEST(CatalogDecoder, KeepsNoMemoryOnceTheCatalogueIsGone) {
    std::string json =
        R"({"version": 1, "generated": "", "locations": [], "groups": [], "classes": [], "items": [)";
    for (int i = 0; i < 20000; ++i) {
        json += (i ? "," : "") + std::string(R"({"code": "C)") + std::to_string(i) +
                R"(", "name": "Name of the item", "group": "G", "price": 1, "supplier": "S", "type": "T",)"
                R"( "classes": ["A", "B"], "stock": {"L1": [1, 2, 3], "L2": [4, 5, 6], "L3": [7, 8, 9]}})";
    }
    json += "]}";
    // Adds up the bytes in ordinary heap blocks and those in mapped blocks, since glibc serves
    // large requests by mapping and would otherwise hide them. As doubles, the difference of two
    // readings can also be negative.
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd);
    };
    // Read after json is built, so the document's own memory is in both readings and cancels out.
    const double before = heapInUse();
    for (int round = 0; round < 3; ++round) {
        // Each catalogue is a temporary that is gone at the end of the statement, so whatever
        // remains was kept by the decoder. Three rounds let leftovers add up.
        ASSERT_TRUE(decode(json));
    }
    const double kept = heapInUse() - before;
    // The bound is a tenth of the document's size: small leftovers pass, a kept parser buffer does
    // not.
    EXPECT_LT(kept, 0.1 * static_cast<double>(json.size()))
        << kept / 1e6 << " MB kept after decoding " << json.size() / 1e6 << " MB";
}
#endif

TEST(CatalogDecoder, DecodesOnSeveralThreadsAtOnce) {
    // Each thread has its own parser; the results must not mix.
    std::vector<std::thread> threads;
    // Counted atomically by the threads and checked once at the end on the test's own thread.
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int round = 0; round < 20; ++round) {
                // The version tells who decoded what: thread 2 in round 5 expects 205, and no
                // other thread or round uses that number. A result that strayed between threads
                // would show.
                const std::string json =
                    replaced(R"("version": 7)", "\"version\": " + std::to_string(t * 100 + round));
                const auto catalog = decode(json);
                if (!catalog || catalog->version != t * 100 + round || catalog->items.size() != 2) {
                    ++failures;
                }
            }
        });
    }
    // All threads must end before failures is read, and before it goes out of scope, since they
    // hold a reference to it.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace tivora

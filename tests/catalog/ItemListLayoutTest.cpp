/*
 * Runs one parameterised check over a table of small JSON documents, each paired with the exact
 * batch texts the scan should cut from it, or with none where it must return no layout. The test
 * turns the returned offsets back into text and compares that with the table, so a batch that
 * gains or loses a single character fails. A running count in the same loop checks the numbering
 * of the items across batches.
 */
#include "catalog/ItemListLayout.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tivora {
namespace {

struct Shape {
    const char* what;
    std::string document;
    std::size_t batchBytes;
    // The text of each batch; none when the scan must give up (the document is then parsed whole).
    std::optional<std::vector<std::string>> batches;
    // Rows where the scan gives up leave this at zero; the test returns before reading it.
    std::size_t itemCount = 0;
};

// gtest finds this overload by argument-dependent lookup and prints the short label for a case
// instead of the bytes of the struct.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.what;
}

class ItemListLayoutScan : public testing::TestWithParam<Shape> {};

TEST_P(ItemListLayoutScan, FindsTheItemsAndCutsThemOnlyBetweenItems) {
    const Shape& shape = GetParam();
    // The view borrows the parameter's string, which outlives the test body, so the offsets can be
    // applied to that same string below.
    const std::optional<ItemListLayout> layout = ItemListLayout::scan(
        QByteArrayView(shape.document.data(), static_cast<qsizetype>(shape.document.size())),
        shape.batchBytes);
    if (!shape.batches) {
        EXPECT_FALSE(layout.has_value());
        return;
    }
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->itemCount, shape.itemCount);
    // listBegin is the offset of the opening bracket and listEnd lies one past the closing one:
    // {"items": [ ]} gives 10 and 13.
    EXPECT_EQ(shape.document[layout->listBegin], '[');
    EXPECT_EQ(shape.document[layout->listEnd - 1], ']');
    std::vector<std::string> batches;
    std::size_t next = 0;
    for (const ItemListLayout::Batch& batch : layout->batches) {
        // Each batch is a half-open range. The comma at a cut belongs to neither side, but white
        // space stays: [1, 2] cut after every item gives "1" and " 2".
        batches.push_back(shape.document.substr(batch.begin, batch.end - batch.begin));
        EXPECT_EQ(batch.firstItem, next) << batches.back();
        next += batch.itemCount;
    }
    EXPECT_EQ(next, layout->itemCount);
    EXPECT_EQ(batches, *shape.batches);
}

// Batches of one byte cut after every item; the items themselves hold every character the scan must
// step over: commas, brackets and braces inside strings, escaped quotes and backslashes, nested lists.
INSTANTIATE_TEST_SUITE_P(
    Documents, ItemListLayoutScan,
    testing::Values(
        Shape{"one item per batch", R"({"version": 1, "items": [{"a": 1}, {"b": [2, 3]},{"c": {}}]})", 1,
              std::vector<std::string>{R"({"a": 1})", R"( {"b": [2, 3]})", R"({"c": {}})"}, 3},
        Shape{"all in one batch", R"({"items": [ {"a": 1} , {"b": 2} ] })", 1024,
              std::vector<std::string>{R"( {"a": 1} , {"b": 2} )"}, 2},
        Shape{"separators inside strings", R"({"items": [{"n": "a,b]}{[\"x,\\"}, {"n": "\\\\"}]})", 1,
              std::vector<std::string>{R"({"n": "a,b]}{[\"x,\\"})", R"( {"n": "\\\\"})"}, 2},
        Shape{"keys before and after", R"({"x": [1, {"items": 2}], "items": [[1, [2]], 3], "y": "]"})", 1,
              std::vector<std::string>{R"([1, [2]])", R"( 3)"}, 2},
        Shape{"the last items key counts", R"({"items": 5, "items": [1, 2]})", 1,
              std::vector<std::string>{"1", " 2"}, 2},
        Shape{"a last items key that is no list", R"({"items": [1, 2], "items": 5})", 1, std::nullopt},
        Shape{"an empty list", R"({"items": [ ]})", 1, std::vector<std::string>{}, 0},
        Shape{"no items key", R"({"version": 1})", 1, std::nullopt},
        Shape{"not an object", R"([{"items": [1]}])", 1, std::nullopt},
        Shape{"an escaped key", R"({"it\u0065ms": [1], "items": [2]})", 1, std::nullopt},
        Shape{"items not a list", R"({"items": {"a": 1}})", 1, std::nullopt},
        Shape{"an empty first item", R"({"items": [, 1]})", 1, std::nullopt},
        Shape{"an empty item between", R"({"items": [1, , 2]})", 1, std::nullopt},
        Shape{"a comma before the end", R"({"items": [1, 2, ]})", 1, std::nullopt},
        Shape{"an unfinished string", R"({"items": [{"n": "abc}]})", 1, std::nullopt},
        Shape{"an unfinished list", R"({"items": [1, 2)", 1, std::nullopt},
        Shape{"an unfinished object", R"({"items": [1])", 1, std::nullopt}));

} // namespace
} // namespace tivora

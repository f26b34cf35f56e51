#include "search/SearchQuery.h"

#include "platform/Log.h"
#include "search/ProductFixtures.h"
#include "support/ThreadStartFailure.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tivora {
namespace {

using test::makeProduct;
using namespace std::chrono_literals;

TEST(SearchQueryTest, CatalogueSearchTextDropsQuotesAndWildcardsOnlyWhenMarked) {
    const std::pair<QString, QString> cases[] = {
        {"iph*", "iph"},
        {"\"pro max\" 256", "pro max  256"},
        {"ip*15", "ip 15"},
        {"16?B*", "16 B"},
        {"  \"case\"  ", "case"},
        // No double quote or asterisk: as typed, question mark and blanks included.
        {"iphone 15?", "iphone 15?"},
        {"  iphone ", "  iphone "},
    };
    for (const auto& [typed, sent] : cases) {
        EXPECT_EQ(SearchQuery::catalogueSearchText(typed), sent) << typed.toStdString();
    }
}

TEST(SearchQueryTest, QuotedPhrases) {
    const std::pair<QString, QStringList> cases[] = {
        {"\"pro max\" 256", {"pro max"}},
        {"\"\" x", {}},
        {"\"abc", {"abc"}},
        {"\" a b \"", {" a b "}},
        {"\"one\" mid \"Two\"", {"one", "Two"}},
        {"no quotes", {}},
        {"\"\"\"x\"", {"x"}},
    };
    for (const auto& [text, phrases] : cases) {
        EXPECT_EQ(SearchQuery::extractQuotedPhrases(text), phrases) << text.toStdString();
    }
}

TEST(SearchQueryTest, WildcardTermsAndTheirPatterns) {
    EXPECT_EQ(SearchQuery::extractWildcardTerms("iph* pro 16?B* \"ip*\" a\tb*"),
              (QStringList{"iph*", "16?B*", "\"ip*\"", "a\tb*"}));
    EXPECT_EQ(SearchQuery::wildcardPattern("iph*"), "iph.*");
    EXPECT_EQ(SearchQuery::wildcardPattern("16?B*"), "16.B.*");
    // Everything else is literal, so text from outside can never act as a pattern.
    EXPECT_EQ(SearchQuery::wildcardPattern("(a+*"), "\\(a\\+.*");
}

TEST(SearchQueryTest, ExcludeWordsSplitAtSpacesOnly) {
    EXPECT_EQ(SearchQuery::excludeWords("Case  SKAL"), (QStringList{"case", "skal"}));
    EXPECT_TRUE(SearchQuery::excludeWords("   ").isEmpty());
    EXPECT_EQ(SearchQuery::excludeWords("a\tb"), QStringList{"a\tb"});
}

class SearchQueryMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        products = {
            makeProduct({"iPhone 15 Pro Max 256GB Black", "MU793", "iPhone"}),
            makeProduct({"iPhone 16 128GB", "MYE73", "iPhone"}),
            makeProduct({"MacBook Pro 16TB", "MBP16", "Mac"}),
            makeProduct({"Showcase stand", "SC-1", std::nullopt}),
            makeProduct({"Silicone Case", "CASE-9", std::nullopt}),
            makeProduct({"Tab (a+b) Edition", "T1", std::nullopt}),
        };
        fields.reset(&products);
    }

    // The names of the products that pass both tests.
    QStringList passing(const QString& searchText, const QString& excludeText) {
        const SearchQuery query(searchText, excludeText);
        QStringList names;
        for (int position = 0; position < int(products.size()); ++position) {
            if (query.passesExclude(fields, position) && query.passesQuery(fields, position)) {
                names.append(products[position].name);
            }
        }
        return names;
    }

    std::vector<Product> products;
    ProductMatchFields fields;
};

TEST_F(SearchQueryMatchTest, FiltersByExcludeWordsPhrasesAndWildcards) {
    struct Case {
        QString searchText;
        QString excludeText;
        QStringList names;
    };
    const QStringList all = {"iPhone 15 Pro Max 256GB Black",
                             "iPhone 16 128GB",
                             "MacBook Pro 16TB",
                             "Showcase stand",
                             "Silicone Case",
                             "Tab (a+b) Edition"};
    const Case cases[] = {
        {"", "", all},
        {"", "   ", all},
        // Exclude words: any field, any case, substrings too.
        {"",
         "case",
         {"iPhone 15 Pro Max 256GB Black", "iPhone 16 128GB", "MacBook Pro 16TB", "Tab (a+b) Edition"}},
        {"", "256gb mbp16", {"iPhone 16 128GB", "Showcase stand", "Silicone Case", "Tab (a+b) Edition"}},
        // Phrases: all must occur; adjacency matters.
        {"\"pro max\" 256", "", {"iPhone 15 Pro Max 256GB Black"}},
        {"\"max pro\"", "", {}},
        {"\"\"", "", all},
        {"\"silicone", "", {"Silicone Case"}},
        // Wildcards.
        {"iph*", "", {"iPhone 15 Pro Max 256GB Black", "iPhone 16 128GB"}},
        {"16?B*", "", {"MacBook Pro 16TB"}},
        {"ip*15", "", {"iPhone 15 Pro Max 256GB Black"}},
        {"15*ip", "", {}},
        {"(a+*", "", {"Tab (a+b) Edition"}},
        {"*case*", "silicone", {"Showcase stand"}},
        // A question mark without an asterisk is no wildcard.
        {"iphone?", "", all},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passing(c.searchText, c.excludeText), c.names)
            << c.searchText.toStdString() << " / " << c.excludeText.toStdString();
    }
}

// Where no thread can start, texts handed to the pool are derived on first use instead, and the
// search ends with the right result rather than waiting for a thread that never came. A watchdog
// started before ends the process if it does not.
TEST_F(SearchQueryMatchTest, TextsNoThreadCanPrepareAreDerivedOnFirstUse) {
    products.clear();
    for (int i = 0; i < 20000; ++i) {
        products.push_back(
            makeProduct({QStringLiteral("Cover %1").arg(i), QStringLiteral("C%1").arg(i), "Case"}));
    }
    products[12345].name = QStringLiteral("iPhone 15 Pro 256GB");
    fields.reset(&products);
    std::promise<void> ended;
    const std::jthread watchdog([ended = ended.get_future()] {
        if (ended.wait_for(30s) == std::future_status::timeout) {
            std::fputs("the search waited for a thread that never started\n", stderr);
            std::_Exit(1);
        }
    });
    {
        const test::ThreadStartFailure noThreads;
        fields.prepareInBackground();
        EXPECT_EQ(passing(QStringLiteral("256gb"), QStringLiteral("cover")),
                  QStringList{"iPhone 15 Pro 256GB"});
    }
    ended.set_value();
}

TEST_F(SearchQueryMatchTest, ANeedleHoldingTheFieldSeparatorDoesNotMatchAcrossFields) {
    // "black" ends the name and "mu" starts the MPN; joined they must not be found as one word.
    EXPECT_EQ(passing("", QStringLiteral("black\x1fmu")).size(), products.size());
}

} // namespace
} // namespace tivora

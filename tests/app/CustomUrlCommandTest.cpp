#include "app/CustomUrlCommand.h"

#include <gtest/gtest.h>
#include <optional>

using tivora::CustomUrlCommand;
using Command = tivora::CustomUrlCommand::Command;

namespace {

struct UrlCase {
    QString url;
    Command command;
    std::optional<QString> term;
    // What a log line shows of the URL, where the row is about that.
    std::optional<QString> loggable = std::nullopt;
};

TEST(CustomUrlCommandTest, ReadsCommandAndTermFromTheUrlText) {
    const std::vector<UrlCase> cases{
        {"tivoraapp://closeWindow", Command::closeWindow, {}},
        {"tivoraapp://showWindow", Command::showWindow, {}},
        {"tivoraapp:closeWindow", Command::closeWindow, {}}, // opaque form: the path names the command
        {"tivoraapp:showWindow?x=1", Command::showWindow, {}},
        {"tivoraapp://searchTrigger?searchTerm=iPhone%2015", Command::searchTrigger, "iPhone 15"},
        {"tivoraapp:searchTrigger?searchTerm=iPad", Command::searchTrigger, "iPad"},
        {"tivoraapp://searchTrigger/?searchTerm=iPad", Command::searchTrigger, "iPad"},
        {"tivoraapp://user@searchTrigger:80?searchTerm=iPad#top", Command::searchTrigger, "iPad",
         "tivoraapp://searchTrigger:80"},
        // User info never reaches a log line; the command is read as without it.
        {"tivoraapp://user:secret@closeWindow", Command::closeWindow, {}, "tivoraapp://closeWindow"},
        {"tivoraapp://user:p%40ss@word@showWindow/", Command::showWindow, {}, "tivoraapp://showWindow/"},
        {"TIVORAAPP://user:p%40ss@word@showWindow/", Command::none, {}, "TIVORAAPP://showWindow/"},
        {"tivoraapp://:secret@other/x", Command::none, {}, "tivoraapp://other/x"},
        {"https://user:secret@example.com/closeWindow?q=1",
         Command::none,
         {},
         "https://example.com/closeWindow"},
        {"tivoraapp:user@closeWindow", Command::none, {}, "tivoraapp:user@closeWindow"}, // no authority
        // Another item first, an encoded hyphen; "+" is no space in this query.
        {"tivoraapp://searchTrigger?tenant=se&searchTerm=USB%2DC", Command::searchTrigger, "USB-C"},
        {"tivoraapp://searchTrigger?searchTerm=a+b", Command::searchTrigger, "a+b"},
        {"tivoraapp://searchTrigger?searchTerm=50%25", Command::searchTrigger, "50%"},
        {"tivoraapp://searchTrigger?searchTerm=%C3%84pple", Command::searchTrigger, "Äpple"},
        {"tivoraapp://searchTrigger?searchTerm=x%3Dy", Command::searchTrigger, "x=y"},
        {"tivoraapp://searchTrigger?searchTerm=a=b", Command::searchTrigger,
         "a=b"}, // first way keeps the rest
        // Empty first value: the hand parse finds the later one.
        {"tivoraapp://searchTrigger?searchTerm=&searchTerm=Mac", Command::searchTrigger, "Mac"},
        {"tivoraapp://searchTrigger?searchTerm=", Command::searchTrigger, std::nullopt},
        {"tivoraapp://searchTrigger?searchterm=Mac", Command::searchTrigger, std::nullopt},
        {"tivoraapp://searchTrigger?searchTerm", Command::searchTrigger, std::nullopt},
        {"tivoraapp://searchTrigger", Command::searchTrigger, std::nullopt},
        // A broken escape makes the query unreadable for the first way; the hand parse skips that piece.
        {"tivoraapp://searchTrigger?x=%zz&searchTerm=Mac", Command::searchTrigger, "Mac"},
        {"tivoraapp://searchTrigger?searchTerm=%E2%8", Command::searchTrigger, std::nullopt},
        {"tivoraapp://searchTrigger?searchTerm=%FF", Command::searchTrigger, std::nullopt},
        // Control characters are removed; a term of nothing else is no term.
        {"tivoraapp://searchTrigger?searchTerm=i%0APhone%1B%7F%C2%85", Command::searchTrigger, "iPhone"},
        {"tivoraapp://searchTrigger?searchTerm=%0D%0A", Command::searchTrigger, std::nullopt},
        // Scheme, host and path are compared in their letter case.
        {"TIVORAAPP://closeWindow", Command::none, {}},
        {"TivoraApp://showWindow", Command::none, {}},
        {"TIVORAAPP:searchTrigger?searchTerm=iPad", Command::none, {}},
        {"tivoraappx://closeWindow", Command::none, {}},
        {"tivora://closeWindow", Command::none, {}},
        {"tivoraapp://closewindow", Command::none, {}},
        {"tivoraapp://SearchTrigger?searchTerm=x", Command::none, {}},
        {"tivoraapp:///searchTrigger?searchTerm=x", Command::none, {}}, // path "/searchTrigger"
        {"tivoraapp://other/searchTrigger?searchTerm=x", Command::none, {}},
        {"https://searchTrigger?searchTerm=x", Command::none, {}},
        {"searchTrigger?searchTerm=x", Command::none, {}},
        {"", Command::none, {}},
        // The sign-in callback is no command here.
        {"tivoraapp://auth?code=secret&state=abc", Command::none, {}},
    };
    for (const UrlCase& c : cases) {
        const CustomUrlCommand parsed = CustomUrlCommand::parse(c.url);
        EXPECT_EQ(parsed.command, c.command) << c.url.toStdString();
        EXPECT_EQ(parsed.term, c.term) << c.url.toStdString();
        EXPECT_TRUE(parsed.refusal.isEmpty()) << c.url.toStdString();
        if (c.loggable) {
            EXPECT_EQ(parsed.loggable, *c.loggable) << c.url.toStdString();
        }
        EXPECT_FALSE(parsed.loggable.contains(QStringLiteral("secret"))) << c.url.toStdString();
    }
}

TEST(CustomUrlCommandTest, LoggableTextNeverCarriesTheQuery) {
    const CustomUrlCommand callback = CustomUrlCommand::parse("tivoraapp://auth?code=secret&state=abc#x");
    EXPECT_TRUE(callback.isOurScheme);
    EXPECT_EQ(callback.loggable, QStringLiteral("tivoraapp://auth"));
    EXPECT_EQ(CustomUrlCommand::parse("tivoraapp:searchTrigger?searchTerm=x").loggable,
              QStringLiteral("tivoraapp:searchTrigger"));
    EXPECT_FALSE(CustomUrlCommand::parse("other://auth?code=secret").isOurScheme);
}

// One rule says which links are ours; the start-up hands every link to the handler, which applies it.
TEST(CustomUrlCommandTest, OneRuleSaysWhichTextsAreOurLinks) {
    struct Case {
        const char* text;
        bool link;
        bool ours;
    };
    for (const Case& c : {
             Case{"tivoraapp://showWindow", true, true},
             Case{"tivoraapp://auth?code=x", true, true},
             Case{"tivoraapp:", true, true},
             Case{"tivoraapp://bad url", true, true},
             Case{"TIVORAAPP://showWindow", true, false},
             Case{"TivoraApp:closeWindow", true, false},
             Case{"https://tivoraapp.example", true, false},
             Case{"x-tivoraapp://showWindow", true, false},
             Case{"", false, false},
             Case{"tivoraapp", false, false},
             Case{"/tmp/tivoraapp:showWindow", false, false},
             Case{"--sign-in-sheet", false, false},
         }) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CustomUrlCommand::isLink(text), c.link);
        EXPECT_EQ(CustomUrlCommand::isOurUrl(text), c.ours);
        EXPECT_EQ(CustomUrlCommand::parse(text).isOurScheme, c.ours);
    }
}

TEST(CustomUrlCommandTest, OverlongUrlsAndTermsAreRefused) {
    const QString prefix = QStringLiteral("tivoraapp://searchTrigger?searchTerm=");
    const QString longest = prefix + QString(CustomUrlCommand::maxTermLength, u'x');
    EXPECT_EQ(CustomUrlCommand::parse(longest).term->size(), CustomUrlCommand::maxTermLength);

    const CustomUrlCommand term = CustomUrlCommand::parse(longest + u'x');
    EXPECT_EQ(term.command, Command::none);
    EXPECT_FALSE(term.term);
    EXPECT_FALSE(term.refusal.isEmpty());

    // 256 characters that are 512 bytes of UTF-8, and escaped control characters, are within bounds.
    const QString accented =
        prefix + QString(CustomUrlCommand::maxTermLength, u'Ä') + QStringLiteral("%00%00");
    EXPECT_EQ(CustomUrlCommand::parse(accented).term->size(), CustomUrlCommand::maxTermLength);

    const QString url = QStringLiteral("tivoraapp://showWindow?pad=");
    const QString atLimit = url + QString(CustomUrlCommand::maxUrlBytes - url.size(), u'p');
    EXPECT_EQ(CustomUrlCommand::parse(atLimit).command, Command::showWindow);
    const CustomUrlCommand overlong = CustomUrlCommand::parse(atLimit + u'p');
    EXPECT_EQ(overlong.command, Command::none);
    EXPECT_FALSE(overlong.refusal.isEmpty());
    EXPECT_LE(overlong.loggable.size(), 81);
}

TEST(CustomUrlCommandTest, OnlySearchTriggerIsASearchTriggerForTheNotification) {
    EXPECT_TRUE(CustomUrlCommand::isSearchTrigger("tivoraapp://searchTrigger?searchTerm=x"));
    EXPECT_TRUE(CustomUrlCommand::isSearchTrigger("other:searchTrigger"));
    EXPECT_FALSE(CustomUrlCommand::isSearchTrigger("tivoraapp://showWindow"));
    EXPECT_FALSE(CustomUrlCommand::isSearchTrigger("tivoraapp://searchtrigger"));
}

} // namespace

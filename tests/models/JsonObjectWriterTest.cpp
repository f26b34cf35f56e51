/*
 * Builds one object from several kinds of member, checks the raw bytes at both ends, then parses
 * them with Qt's reader to see that the awkward text survives escaping.
 */
#include "models/JsonObjectWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using tivora::JsonObjectWriter;

TEST(JsonObjectWriterTest, KeepsMemberOrderAndWritesTextThatJsonReadersReadBack) {
    const QString tricky = QStringLiteral("quote\" back\\ nl\n tab\t cr\r bell\x07 del\x7f ⌘⌃⌥ é 😀 /");
    JsonObjectWriter writer;
    writer.addString(u"z", tricky);
    writer.addBool(u"a", true);
    EXPECT_TRUE(writer.addNumber(u"m", 0.85));
    EXPECT_TRUE(writer.addNumber(u"one", 1.0));
    // JSON has no form for NaN or infinity, so the call reports false and adds no member. The
    // expected text below therefore goes straight from one to list.
    EXPECT_FALSE(writer.addNumber(u"nan", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(writer.addNumber(u"inf", std::numeric_limits<double>::infinity()));
    // The array text is inserted as it stands, so a string element needs quoted first, while the
    // bare 1 stays a number.
    writer.addEncoded(u"list", JsonObjectWriter::array({"1", JsonObjectWriter::quoted(u"x")}));
    const QByteArray json = writer.toJson();

    EXPECT_TRUE(json.startsWith(R"({"z":")"));
    EXPECT_TRUE(json.endsWith(R"(,"a":true,"m":0.85,"one":1,"list":[1,"x"]})")) << json.toStdString();
    EXPECT_TRUE(json.contains("⌘⌃⌥ é 😀")) << "non-ASCII text is written as UTF-8, not escaped";
    QJsonParseError error;
    const QJsonObject back = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(back.value(QStringLiteral("z")).toString(), tricky);
    EXPECT_FALSE(back.contains(QStringLiteral("nan")));
    EXPECT_EQ(JsonObjectWriter().toJson(), QByteArray("{}"));
}

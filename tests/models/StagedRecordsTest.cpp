/*
 * Checks how three kinds of record are decoded from JSON and, for two of them, encoded again.
 * Decoding yields either the record or an error whose kind, key and description say what was
 * wrong. The tests pair a good reading with inputs that differ from it in one respect, so a
 * failure points to a single rule.
 */
#include "models/PopularAccessoryItem.h"
#include "models/SerialNumber.h"
#include "models/ServicePrice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

// Malformed text gives an empty object instead of an error, so a typo in a test's JSON looks like
// a record with its keys missing.
QJsonValue parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(SerialNumberTest, DecodesTheDayAsACalendarDay) {
    const auto serial = SerialNumber::fromJson(parse(R"({"Lotto":"F2LX123","Data":"2024-03-05","x":1})"));
    ASSERT_TRUE(serial.has_value());
    EXPECT_EQ(serial->serialNumber, QStringLiteral("F2LX123"));
    EXPECT_EQ(serial->inDate, QDate(2024, 3, 5));
}

TEST(SerialNumberTest, RejectsOtherDateFormsAndMissingOrMistypedKeys) {
    struct Case {
        const char* json;
        RecordDecodeError::Kind kind;
        QString description; // empty: not checked
    };
    // The date must be a bare year-month-day text: a time after it or another order is
    // dataCorrupted, and the description repeats the rejected text. A null under an existing key
    // is a typeMismatch, while keyNotFound is for an absent key.
    const Case cases[] = {
        {R"({"Lotto":"A","Data":"2024-03-05T10:00:00"})", RecordDecodeError::Kind::dataCorrupted,
         QStringLiteral("Date string does not match expected format: 2024-03-05T10:00:00")},
        {R"({"Lotto":"A","Data":"05.03.2024"})", RecordDecodeError::Kind::dataCorrupted,
         QStringLiteral("Date string does not match expected format: 05.03.2024")},
        {R"({"Lotto":"A"})", RecordDecodeError::Kind::keyNotFound, {}},
        {R"({"Lotto":7,"Data":"2024-03-05"})", RecordDecodeError::Kind::typeMismatch, {}},
        {R"({"Lotto":"A","Data":null})", RecordDecodeError::Kind::typeMismatch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto serial = SerialNumber::fromJson(parse(c.json));
        // This must end the test on failure, since the lines below read the error, which exists
        // only when there is no value.
        ASSERT_FALSE(serial.has_value());
        EXPECT_EQ(serial.error().kind, c.kind);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(serial.error().description, c.description);
            EXPECT_EQ(serial.error().key, QStringLiteral("Data"));
        }
    }
}

TEST(ServicePriceTest, EncodesTheIdentifierUnderUnderscoreIdAndReadsItsOwnJsonBack) {
    const ServicePrice price{QStringLiteral("p1"),
                             QStringLiteral("Screen"),
                             QStringLiteral("iPhone 15"),
                             QStringLiteral("Display"),
                             1999.2,
                             2499.0,
                             QStringLiteral("SEK"),
                             QStringLiteral("se")};
    const QJsonObject json = price.toJson();
    EXPECT_EQ(json.value(QStringLiteral("_id")).toString(), QStringLiteral("p1"));
    EXPECT_FALSE(json.contains(QStringLiteral("id")));
    // One member for each of the eight fields, so a field written under two names would be
    // noticed.
    EXPECT_EQ(json.size(), 8);
    // Going through text also tests the number formatting: 1999.2 has no exact binary form and
    // must come back as the same double for the equality below to hold.
    const auto back = ServicePrice::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, price);
}

TEST(ServicePriceTest, RequiresEveryKeyWithItsType) {
    // Each object has one fault: the identifier under id instead of _id, price_before_tax as a
    // string, and no tenant.
    const char* broken[] = {
        R"({"id":"p","category":"c","model":"m","repair":"r","price_before_tax":1,"price":1,"currency":"SEK","tenant":"se"})",
        R"({"_id":"p","category":"c","model":"m","repair":"r","price_before_tax":"1","price":1,"currency":"SEK","tenant":"se"})",
        R"({"_id":"p","category":"c","model":"m","repair":"r","price_before_tax":1,"price":1,"currency":"SEK"})",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(ServicePrice::fromJson(parse(json)).has_value());
    }
    EXPECT_FALSE(ServicePrice::fromJson(QJsonValue(QStringLiteral("not an object"))).has_value());
}

TEST(PopularAccessoryItemTest, RoundTripsAndRequiresAWholeQuantity) {
    // JSON does not separate integers from other numbers, so 3.0 is accepted as the whole quantity
    // 3.
    const auto item = PopularAccessoryItem::fromJson(parse(
        R"({"product_code":"MX0K2","description":"Case","parent_category":"iPhone","sub_category":"Cases","total_quantity":3.0})"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->total_quantity, 3);
    EXPECT_EQ(PopularAccessoryItem::fromJson(item->toJson()), item);

    // 1e40 is a whole number but fits no integer type, so a test for a fraction alone would let it
    // through to an out-of-range conversion.
    for (const char* quantity : {"3.5", "\"3\"", "null", "1e40"}) {
        SCOPED_TRACE(quantity);
        // The quantity is spliced in as raw JSON, which is why the string case carries its own
        // quotes.
        const QByteArray json =
            QByteArray(
                R"({"product_code":"a","description":"b","parent_category":"c","sub_category":"d","total_quantity":)") +
            quantity + "}";
        const auto broken = PopularAccessoryItem::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_FALSE(broken.has_value());
        EXPECT_EQ(broken.error().key, QStringLiteral("total_quantity"));
    }
}

/*
 * Checks that a warehouse is read leniently: a missing or mistyped member gets a fallback without
 * affecting the others, while a value that is not an object gives no record.
 */
#include "models/Warehouse.h"

#include <QJsonDocument>
#include <QUuid>
#include <gtest/gtest.h>

namespace tivora {
namespace {

TEST(Warehouse, ReadsEachKeyOnItsOwnWithFallbacks) {
    const auto full = Warehouse::fromJson(
        QJsonDocument::fromJson(
            R"({"name":"Malmö","notes":"n","email":"e@x","_id":"L1","updated_at":"u","created_at":"c"})")
            .object());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->name, QString::fromUtf8("Malmö"));
    EXPECT_EQ(full->_id, QStringLiteral("L1"));
    EXPECT_EQ(full->email, QStringLiteral("e@x"));
    EXPECT_EQ(Warehouse::fromJson(full->toJson())->created_at, QStringLiteral("c"));

    // A mistyped name becomes empty text, and mistyped notes or created_at become absent. A
    // numeric _id is replaced by a new upper-case UUID.
    const auto mistyped = Warehouse::fromJson(
        QJsonDocument::fromJson(R"({"name":5,"notes":null,"_id":7,"created_at":[]})").object());
    ASSERT_TRUE(mistyped);
    EXPECT_EQ(mistyped->name, QString(""));
    EXPECT_FALSE(mistyped->notes);
    EXPECT_FALSE(mistyped->created_at);
    EXPECT_FALSE(QUuid::fromString(mistyped->_id).isNull());
    EXPECT_EQ(mistyped->_id, mistyped->_id.toUpper());
    // The identifier is generated on each read, so reading the same object twice gives two
    // different records.
    EXPECT_NE(Warehouse::fromJson(QJsonObject())->_id, Warehouse::fromJson(QJsonObject())->_id);

    EXPECT_FALSE(Warehouse::fromJson(QJsonValue(3)));
}

} // namespace
} // namespace tivora

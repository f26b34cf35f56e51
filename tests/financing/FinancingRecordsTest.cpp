/*
 * Checks that financing records are read strictly from partner JSON and come back equal after
 * being written out again. Raw JSON goes through parseObject, and withMember or withoutMember then
 * spoils one member of a good object, so a failure can be traced to a single cause. A rejected
 * record is expected to name both the kind of error and the key. The last test leaves JSON aside
 * and covers how a calculation result finds an option by its term.
 */
#include "financing/FinancingCalculationResult.h"
#include "financing/FinancingOfferInfo.h"
#include "financing/FinancingPriceFactor.h"
#include "financing/FinancingResidualValue.h"
#include "financing/ProtexaProductInfo.h"
#include "models/WholeNumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tivora;
using Kind = FinancingRecordError::Kind;

namespace {

// Meant for literals known to parse, since there is no branch for a failed parse. Expected amounts
// are built from text so that they never pass through a binary double.
Decimal dec(const char* text) {
    return Decimal::parse(std::string_view(text)).value();
}

// Uses EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a value.
// Malformed text therefore still yields an object, an empty one, and the caller fails afterwards
// on its missing keys.
QJsonObject parseObject(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.object();
}

// A complete price-factor row as a partner would send it.
const QByteArray kPriceFactor = R"({
    "id": 41, "tenant_id": "se", "financing_partner": "Nordkredit", "product_type": "laptop",
    "offer": "Flex 0%", "amount_floor": 10000, "period_months": 36, "price_factor_fixed": 0.0312,
    "price_factor_flexible": 0.0305, "term": "36 mån", "term_id": 7, "offer_id": 3,
    "financing_variant": "Rental", "created_at": "2026-01-02T10:00:00Z",
    "updated_at": "2026-02-03T11:00:00Z", "created_by": "ops", "updated_by": null, "is_active": true,
    "default_forward_trade_in": false, "show_forward_trade_in": true, "include_protexa": true,
    "include_applecare": false, "include_insurance": true, "insurance_yearly_rate": 0.045
})";

// Takes the object by value: the change lands in the copy and the caller's object stays good for
// the next case. Inserting an existing key replaces its value.
QJsonObject withMember(QJsonObject object, const char* key, const QJsonValue& value) {
    object.insert(QLatin1String(key), value);
    return object;
}

QJsonObject withoutMember(QJsonObject object, const char* key) {
    object.remove(QLatin1String(key));
    return object;
}

} // namespace

// Reads the full row, writes it and reads the result again. The first checks pin single members,
// the second half pins the written form.
TEST(FinancingRecordsTest, PriceFactorReadsEveryMemberAndWritesItBack) {
    const auto row = FinancingPriceFactor::fromJson(parseObject(kPriceFactor));
    ASSERT_TRUE(row.has_value()) << row.error().description().toStdString();
    EXPECT_EQ(row->id, 41);
    EXPECT_EQ(row->offer, QStringLiteral("Flex 0%"));
    EXPECT_EQ(row->amount_floor, dec("10000"));
    EXPECT_EQ(row->period_months, 36);
    // Compared as text to show that the decimal keeps the digits sent, not the long expansion of
    // the nearest double.
    EXPECT_EQ(row->price_factor_flexible.toStdString(), "0.0305");
    EXPECT_EQ(row->insurance_yearly_rate.toStdString(), "0.045");
    EXPECT_EQ(row->term_id, 7);
    EXPECT_EQ(row->financing_variant, QStringLiteral("Rental"));
    EXPECT_EQ(row->created_by, QStringLiteral("ops"));
    EXPECT_FALSE(row->updated_by.has_value()) << "null reads as absent";
    EXPECT_TRUE(row->show_forward_trade_in);
    EXPECT_TRUE(row->include_insurance);

    const QJsonObject written = row->toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("updated_by"))) << "absent is left out, not null";
    // A whole amount must be written as a JSON integer. If 10000 were stored as a double, the
    // variant type would be Double here.
    EXPECT_EQ(written.value(QStringLiteral("amount_floor")).toVariant().typeId(), QMetaType::LongLong);
    // The second read starts from the written object, so a required key that toJson spelled
    // differently from fromJson would make this fail.
    const auto again = FinancingPriceFactor::fromJson(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *row);
}

TEST(FinancingRecordsTest, PriceFactorWithoutOptionalMembersReadsThemAbsentAndWritesNoKeys) {
    QJsonObject object = parseObject(kPriceFactor);
    // These keys are removed altogether, the other form of absence beside the null that updated_by
    // has in the sample row. Both must read as an empty optional.
    const char* optional[] = {"financing_variant", "term", "term_id", "offer_id", "created_by", "updated_by"};
    for (const char* key : optional) {
        object.remove(QLatin1String(key));
    }
    const auto row = FinancingPriceFactor::fromJson(object);
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->financing_variant || row->term || row->term_id || row->offer_id || row->created_by ||
                 row->updated_by);
    const QJsonObject written = row->toJson();
    for (const char* key : optional) {
        EXPECT_FALSE(written.contains(QLatin1String(key))) << key;
    }
    // The sample row has 24 members; less the 6 optional ones, 18 remain. A key written for an
    // absent value, or a required one dropped, changes the count.
    EXPECT_EQ(written.size(), 18);
}

// One bad member rejects the whole record, even when that member is optional: a wrong type is not
// quietly read as absent.
TEST(FinancingRecordsTest, BrokenPriceFactorFailsAsAWhole) {
    const QJsonObject good = parseObject(kPriceFactor);
    struct Case {
        const char* what;
        QJsonObject object;
        Kind kind;
        const char* key;
    };
    // Each case changes one member of the good row. Null in a required member counts as missing,
    // not as a wrong type. A number of the wrong shape, such as 36.5 months, has the right type
    // and so gives notAWholeNumber. The value 9223372036854775808 is 2^63, one above the largest
    // signed 64-bit integer.
    const Case cases[] = {
        {"required rate missing", withoutMember(good, "insurance_yearly_rate"), Kind::missingKey,
         "insurance_yearly_rate"},
        {"required id missing", withoutMember(good, "id"), Kind::missingKey, "id"},
        {"required text null", withMember(good, "offer", QJsonValue::Null), Kind::missingKey, "offer"},
        {"id as text", withMember(good, "id", QStringLiteral("41")), Kind::typeMismatch, "id"},
        {"floor as text", withMember(good, "amount_floor", QStringLiteral("10000")), Kind::typeMismatch,
         "amount_floor"},
        {"flag as number", withMember(good, "is_active", 1), Kind::typeMismatch, "is_active"},
        {"partner as number", withMember(good, "financing_partner", 5), Kind::typeMismatch,
         "financing_partner"},
        {"optional text as number", withMember(good, "term", 36), Kind::typeMismatch, "term"},
        {"optional integer as text", withMember(good, "offer_id", QStringLiteral("3")), Kind::typeMismatch,
         "offer_id"},
        {"fractional term", withMember(good, "period_months", 36.5), Kind::notAWholeNumber, "period_months"},
        {"fractional optional integer", withMember(good, "term_id", 0.5), Kind::notAWholeNumber, "term_id"},
        {"id beyond 64 bits", withMember(good, "id", 9223372036854775808.0), Kind::notAWholeNumber, "id"},
        {"id far beyond 64 bits", withMember(good, "id", 1e300), Kind::notAWholeNumber, "id"},
    };
    for (const Case& c : cases) {
        const auto row = FinancingPriceFactor::fromJson(c.object);
        // Fatal, because the error read next exists only when the record was rejected.
        ASSERT_FALSE(row.has_value()) << c.what;
        EXPECT_EQ(row.error(), (FinancingRecordError{c.kind, QString::fromLatin1(c.key)})) << c.what;
    }
}

// Covers both ends of the 64-bit range, where going through a double would lose exactness.
TEST(FinancingRecordsTest, WholeNumbersAreExactWithinSixtyFourBits) {
    const QJsonObject parsed = parseObject(R"({"max": 9223372036854775807, "min": -9223372036854775808,
        "exp": 1e3, "minDouble": -9.223372036854775808e18, "beyond": 9.3e18, "half": 2.5, "text": "7"})");
    const auto whole = [&](const char* key) {
        return WholeNumber::fromJson(parsed.value(QLatin1String(key)));
    };
    // No double holds this value; the nearest one is 9223372036854775808, already out of range.
    // The exact match shows that the integer was not routed through a double.
    EXPECT_EQ(whole("max"), std::optional<std::int64_t>(INT64_MAX));
    EXPECT_EQ(whole("min"), std::optional<std::int64_t>(INT64_MIN));
    EXPECT_EQ(whole("exp"), std::optional<std::int64_t>(1000));
    // -2^63 is a power of two and exact as a double, so the lower bound is included even in
    // exponent form. The value 9.3e18 below lies past the upper end, about 9.22e18.
    EXPECT_EQ(whole("minDouble"), std::optional<std::int64_t>(INT64_MIN));
    EXPECT_EQ(whole("beyond"), std::nullopt);
    EXPECT_EQ(whole("half"), std::nullopt);
    EXPECT_EQ(whole("text"), std::nullopt);
}

// Applies the same rules to the three smaller records: null or missing optionals are absent,
// required members must be there with the right type, and writing then reading gives an equal
// record.
TEST(FinancingRecordsTest, OtherPartnerRecordsReadStrictlyAndRoundTrip) {
    const QJsonObject residual = parseObject(R"({"id": 3, "tenant_id": "se", "model": "MacBook Air",
        "period_months": 24, "residual_value_percent": 32.5, "category": null, "created_at": "c",
        "updated_at": "u", "is_active": true, "effective_from": "2026-01-01"})");
    const auto row = FinancingResidualValue::fromJson(residual);
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->category.has_value());
    EXPECT_EQ(row->residual_value_percent, dec("32.5"));
    EXPECT_EQ(FinancingResidualValue::fromJson(row->toJson()).value(), *row);
    EXPECT_FALSE(row->toJson().contains(QStringLiteral("category")));
    EXPECT_EQ(FinancingResidualValue::fromJson(withoutMember(residual, "effective_from")).error().key,
              QStringLiteral("effective_from"));

    const QJsonObject offer = parseObject(R"({"id": 9, "tenant_id": "no", "financing_partner": "P",
        "offer": "O", "description": "Rente 0 %", "created_at": "c", "updated_at": "u", "is_active": false})");
    const auto info = FinancingOfferInfo::fromJson(offer);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->description, QStringLiteral("Rente 0 %"));
    EXPECT_EQ(FinancingOfferInfo::fromJson(info->toJson()).value(), *info);
    // The text "no" must not be taken as false; a flag has to be a JSON boolean.
    EXPECT_EQ(FinancingOfferInfo::fromJson(withMember(offer, "is_active", QStringLiteral("no"))).error(),
              (FinancingRecordError{Kind::typeMismatch, QStringLiteral("is_active")}));

    const auto plan =
        ProtexaProductInfo::fromJson(parseObject(R"({"mpn": "PX-2Y", "before_tax_price": 599.2})"));
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->before_tax_price, dec("599.2"));
    EXPECT_FALSE(plan->name.has_value());
    EXPECT_EQ(ProtexaProductInfo::fromJson(plan->toJson()).value(), *plan);
    // The name is absent here too, but the plan above was accepted without one, so it is the lack
    // of mpn that makes this fail.
    EXPECT_EQ(ProtexaProductInfo::fromJson(parseObject(R"({"before_tax_price": 1})")).error().kind,
              Kind::missingKey);
}

// The lookup wants an exact term and goes by list order, not by price.
TEST(FinancingRecordsTest, OptionForPeriodReturnsTheFirstOptionOfThatTerm) {
    const auto option = [](std::int64_t months, const char* monthly) {
        FinancingOption o;
        o.period_months = months;
        o.monthly_payment = dec(monthly);
        return o;
    };
    FinancingCalculationResult result;
    result.options = {option(12, "900"), option(24, "450")};
    // A request for 36 months does not fall back to the nearest term, 24.
    EXPECT_FALSE(result.optionForPeriod(36).has_value());
    // Two options share 36 months. The first, 300, must win although 299 is cheaper.
    result.options = {option(12, "900"), option(36, "300"), option(36, "299")};
    ASSERT_TRUE(result.optionForPeriod(36).has_value());
    EXPECT_EQ(result.optionForPeriod(36)->monthly_payment, dec("300"));
    // An option is identified by its term, so the 12-month option has id 12.
    EXPECT_EQ(result.optionForPeriod(12)->id(), 12);
    EXPECT_FALSE(FinancingCalculationResult().optionForPeriod(12).has_value());
}

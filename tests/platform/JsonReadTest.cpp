/*
 * Checks how engine::json reads numbers, enumerations, containers and records from JSON, and how
 * the saturating sums clamp. One table of cases drives a parameterised test: Read calls Get for a
 * target type and turns a refusal into an empty optional, so accepted and refused values are
 * compared in the same way. The later tests call Get, TryGet and Value directly. A refusal from
 * Get means a json::type_error; Read lets other exceptions through, and they fail the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/Saturating.h"

namespace {

using nlohmann::json;

enum class Colour { Red = 0, Green = 1 };
enum class Small : std::uint8_t { A = 0 };

// A value's reading for each target type: the number read, or none when it is
// refused. Doubles stand for every accepted value so that one table holds all.
struct ReadCase {
    const char* name;
    json value;
    // asEnum is the reading as Colour, whose underlying type is int, so it equals asInt in each
    // row even where no enumerator has that value, as with 2 or -1.
    std::optional<double> asInt, asLong, asUnsigned, asEnum, asFloat, asDouble;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

template <class T>
std::optional<double> Read(const json& value) {
    try {
        // The cast rounds large integers: INT64_MAX comes back as 2^63, just as the literal
        // 9223372036854775807.0 does in the table, so the two still compare equal.
        return static_cast<double>(engine::json::Get<T>(value));
    } catch (const json::type_error&) {
        return std::nullopt;
    }
}

class JsonReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonReadNumberTest, ANumberIsReadOnlyWhenItFits) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Read<int>(c.value), c.asInt) << "int";
    EXPECT_EQ(Read<long>(c.value), c.asLong) << "long";
    EXPECT_EQ(Read<unsigned>(c.value), c.asUnsigned) << "unsigned";
    const auto colour = Read<Colour>(c.value);
    EXPECT_EQ(colour, c.asEnum) << "enum";
    EXPECT_EQ(Read<float>(c.value), c.asFloat) << "float";
    EXPECT_EQ(Read<double>(c.value), c.asDouble) << "double";
}

// What a float holds of a number it rounds.
constexpr double F(double value) {
    // Above 2^24 a float can't hold every integer: 2147483647 becomes 2147483648.0, and that is
    // what a float reading of kInt32Max must give.
    return static_cast<double>(static_cast<float>(value));
}
constexpr double kInt32Max = 2147483647.0;
constexpr double kInt32Min = -2147483648.0;
const auto none = std::nullopt;

// The rows expect a 64-bit long, since 2147483648 must fit in it. A floating value passes for an
// integer type only when it is whole and in range: 2.0 reads as 2, 2.5 is refused, 1e10 fits long
// but not int, and 1e19 exceeds both. -1e39 lies outside the range of float, so only double takes
// it.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonReadNumberTest,
    ::testing::Values(
        ReadCase{"Zero", 0, 0, 0, 0, 0, 0, 0},
        ReadCase{"Int32Max", 2147483647, kInt32Max, kInt32Max, kInt32Max, kInt32Max, F(kInt32Max),
                 kInt32Max},
        ReadCase{"PastInt32Max", 2147483648LL, none, 2147483648.0, 2147483648.0, none,
                 2147483648.0, 2147483648.0},
        ReadCase{"Int32Min", -2147483648LL, kInt32Min, kInt32Min, none, kInt32Min, kInt32Min,
                 kInt32Min},
        ReadCase{"PastInt32Min", -2147483649LL, none, -2147483649.0, none, none, F(-2147483649.0),
                 -2147483649.0},
        ReadCase{"UnsignedMax", 4294967295LL, none, 4294967295.0, 4294967295.0, none,
                 F(4294967295.0), 4294967295.0},
        ReadCase{"Int64Max", INT64_MAX, none, 9223372036854775807.0, none, none,
                 9223372036854775807.0, 9223372036854775807.0},
        ReadCase{"Int64Min", INT64_MIN, none, -9223372036854775808.0, none, none,
                 -9223372036854775808.0, -9223372036854775808.0},
        ReadCase{"PastInt64Max", UINT64_MAX, none, none, none, none, 18446744073709551615.0,
                 18446744073709551615.0},
        ReadCase{"IntegralFloat", 2.0, 2, 2, 2, 2, 2, 2},
        ReadCase{"FractionalFloat", 2.5, none, none, none, none, 2.5, 2.5},
        ReadCase{"BeyondInt32", 1e10, none, 1e10, none, none, 1e10, 1e10},
        ReadCase{"BeyondInt64", 1e19, none, none, none, none, F(1e19), 1e19},
        ReadCase{"BeyondFloat", -1e39, none, none, none, none, none, -1e39},
        ReadCase{"NegativeZero", -0.0, 0, 0, 0, 0, 0, 0},
        ReadCase{"NegativeOne", -1, -1, -1, none, -1, -1, -1},
        ReadCase{"String", "5", none, none, none, none, none, none},
        ReadCase{"Null", nullptr, none, none, none, none, none, none},
        ReadCase{"Boolean", true, none, none, none, none, none, none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReadTest, AnEnumerationChecksItsUnderlyingType) {
    EXPECT_EQ(engine::json::Get<Small>(json(0)), Small::A);
    // 256 is one past the largest std::uint8_t. A plain cast would wrap it to 0 and yield
    // Small::A, so the range has to be checked before the conversion.
    EXPECT_THROW(engine::json::Get<Small>(json(256)), json::type_error);
    EXPECT_THROW(engine::json::Get<Small>(json(-1)), json::type_error);
}

TEST(JsonReadTest, ContainersAreCheckedElementByElement) {
    using engine::json::Get;
    EXPECT_EQ(Get<std::vector<int>>(json::parse("[1, 2.0, 3]")), (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(Get<std::vector<int>>(json::parse("[1, 1e10]")), json::type_error);
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_THROW((Get<std::map<std::string, int>>(json::parse(R"({"bun": 1e10})"))),
                 json::type_error);
    // Maps with non-string keys are stored as pairs.
    const auto pairs = Get<std::map<int, int>>(json::parse("[[1, 2], [3, 4]]"));
    EXPECT_EQ(pairs, (std::map<int, int>{{1, 2}, {3, 4}}));
    EXPECT_THROW((Get<std::map<int, int>>(json::parse("[[1, 1e10]]"))), json::type_error);
    // Null reads as an empty optional. Any other value goes through the check for int, so 2.5
    // throws and does not become an empty optional.
    EXPECT_EQ(Get<std::optional<int>>(json()), std::nullopt);
    EXPECT_THROW(Get<std::optional<int>>(json(2.5)), json::type_error);
}

// The defaults differ from zero and empty, so a member left alone can be told from one that was
// overwritten with a blank value.
struct Row {
    int count = 7;
    float speed = 1.5f;
    std::vector<int> prices{1, 2};
    std::string name = "row";
};
ENGINE_JSON_RECORD(Row, count, speed, prices, name)

TEST(JsonReadTest, ARecordRefusesADamagedMemberAndNamesIt) {
    // The unknown key is ignored, and the absent members keep what Row's initialisers gave them.
    const Row read = engine::json::Get<Row>(json::parse(R"({"count": 3, "unknown": 1})"));
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.speed, 1.5f);  // absent: the declared default
    EXPECT_EQ(read.prices, (std::vector<int>{1, 2}));

    for (const char* text : {R"({"count": 1e10})", R"({"count": 2.5})", R"({"speed": -1e39})",
                             R"({"prices": [1e10]})", R"({"count": "3"})", R"([1])"}) {
        SCOPED_TRACE(text);
        try {
            (void)engine::json::Get<Row>(json::parse(text));
            ADD_FAILURE() << "accepted";
        } catch (const json::type_error& error) {
            // The text [1] is no object, so there is no member to name; for it the throw alone is
            // enough.
            if (*text == '{') {
                EXPECT_NE(std::string(error.what()).find("member '"), std::string::npos)
                    << error.what();
            }
        }
    }
    // Both sides are compared as parsed values, so neither key order nor spacing matters.
    EXPECT_EQ(json(Row{}), json::parse(R"({"count":7,"speed":1.5,"prices":[1,2],"name":"row"})"));
}

TEST(JsonReadTest, TryGetAndValueNeverThrow) {
    EXPECT_EQ(engine::json::TryGet<int>(json(1e10)), std::nullopt);
    EXPECT_EQ(engine::json::TryGet<int>(json(4)), 4);
    EXPECT_EQ(engine::json::Value(json::object(), "parts", 2), 2);
    EXPECT_EQ(engine::json::Value(json{{"parts", 3}}, "parts", 2), 3);
    // The fallback stands in for an absent key only. A member that is present but does not fit
    // throws, so damaged data is not mistaken for missing data.
    EXPECT_THROW(engine::json::Value(json{{"parts", 1e10}}, "parts", 2), json::type_error);
}

TEST(SaturatingTest, StoredTimesAndCountersClampAtTheLimits) {
    // 5 - INT64_MIN is 5 + 2^63, past the upper limit, and the next line's -5 - INT64_MAX is four
    // below the lower one.
    EXPECT_EQ(engine::SaturatingSub<std::int64_t>(5, INT64_MIN), INT64_MAX);
    EXPECT_EQ(engine::SaturatingSub<std::int64_t>(-5, INT64_MAX), INT64_MIN);
    EXPECT_EQ(engine::SaturatingSub<std::int64_t>(10, 3), 7);
    EXPECT_EQ(engine::SaturatingAdd(2147483647, 1), 2147483647);
    // The smallest int is spelled as a difference because 2147483648 is not an int literal.
    EXPECT_EQ(engine::SaturatingAdd(-2147483647 - 1, -1), -2147483647 - 1);
    EXPECT_EQ(engine::SaturatingAdd(1, 1), 2);
}

}  // namespace

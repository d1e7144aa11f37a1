#include "sdk/ExpressionParser.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using Context = ExpressionParser::Context;
using Boxed = ExpressionParser::BoxedValue;

// The player metrics the audience segments and dynamic events use.
Context Metrics() {
    return {
        {"level", Boxed(std::int32_t{20})},
        {"totalInterstitialCount", Boxed(std::int32_t{6})},
        {"totalRewardedCount", Boxed(std::int32_t{0})},
        {"timespend", Boxed(std::int64_t{125})},
        {"ltv", Boxed(0.5f)},
        {"revenue", Boxed(2.5)},
        {"isBuyer", Boxed(true)},
        {"notBuyer", Boxed(false)},
        {"country", Boxed(std::string("TR"))},
        {"flagText", Boxed(std::string("True"))},
        {"nothing", Boxed()},
    };
}

struct Case {
    const char* expression;
    bool expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.expression;
}

class ExpressionParserTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionParserTest, Evaluates) {
    const ExpressionParser parser;
    EXPECT_EQ(parser.EvaluateExpression(Metrics(), GetParam().expression), GetParam().expected)
        << GetParam().expression;
}

const Case kComparisons[] = {
    {"level >= 20 && totalInterstitialCount > 5", true},
    {"level>=20&&totalInterstitialCount>5", true},
    {"level >= 21 && totalInterstitialCount > 5", false},
    {"level > 19.5", true},
    {"level < 20", false},
    {"level <= 20", true},
    {"level == 20", true},
    {"level == 20.0", true},
    {"level != 20", false},
    {"level == 2e1", true},
    {"level > -5", true},
    {"level>-5", true},
    {"level > +19", true},
    {"timespend >= 120", true},   // 64-bit against a literal
    {"timespend > level", true},  // 64-bit against 32-bit
    {"revenue == 2.5", true},
    {"ltv == 0.5", true},  // exactly representable as a float
    {"ltv < revenue", true},
    {"totalRewardedCount == 0", true},
    {"level == 1e-400", false},  // underflows to zero
    {"1e-400 == 0", true},
};

INSTANTIATE_TEST_SUITE_P(Comparisons, ExpressionParserTest, ::testing::ValuesIn(kComparisons));

const Case kLogic[] = {
    {"isBuyer", true},
    {"!isBuyer", false},
    {"!notBuyer", true},
    {"! notBuyer", true},
    {"!!isBuyer", false},   // read as one unknown operator
    {"! !isBuyer", false},  // the first "!" finds no operand
    {"isBuyer && notBuyer", false},
    {"isBuyer || notBuyer", true},
    {"notBuyer || level > 10 && isBuyer", true},  // && binds tighter
    {"(notBuyer || level > 10) && notBuyer", false},
    {"!(level > 30)", true},
    {"!level == 0", false},  // "!" binds tightest: (!level) == 0 compares a bool with a number
    {"level > 10 == true", true},
    {"isBuyer == true", true},
    {"true", true},
    {"false", false},
    {"True", false},  // only lower-case literals; otherwise an unknown name
    {"totalRewardedCount", false},
    {"level", true},     // a non-zero number is true
    {"flagText", true},  // a text reading "true" in any case
    {"flagText && isBuyer", true},
    {"country && isBuyer", false},  // a text that is no boolean
    {"!country", false},
    {"notBuyer && country", false},  // the right side is not read
    {"isBuyer || country", true},
    {"!(isBuyer && country)", true},  // a failed && is false, and its negation true
    {"nothing", false},
    {"!nothing", true},
};

INSTANTIATE_TEST_SUITE_P(Logic, ExpressionParserTest, ::testing::ValuesIn(kLogic));

const Case kStrings[] = {
    {"country == \"TR\"", true},    {"country == \"US\"", false},
    {"country != \"US\"", true},    {"\"TR\" == country", true},
    {"country == \"T R\"", false},  {"\"a b\" == \"a b\"", true},  // blanks kept inside quotes
    {"\"a&&b\" == \"a&&b\"", true},                                // operators kept inside quotes
    {"\"(x)\" != \"x\"", true},     {"country < \"US\"", true},    // ordinal order of texts
    {"\"B\" < \"a\"", true},                                       // ordinal, not dictionary order
    {"\"20\" == level", false},                                    // a text never equals a number
    {"\"10\" < level", true},   // mixed kinds compare as texts: "10" < "20"
    {"\"3\" < level", false},   // "3" > "20" as texts
    {"nothing < level", true},  // null sorts first
    {"nothing == nothing", true},   {"nothing == 0", false},
    {"isBuyer > notBuyer", true},   {"\"\" == \"\"", true},
};

INSTANTIATE_TEST_SUITE_P(Strings, ExpressionParserTest, ::testing::ValuesIn(kStrings));

const Case kMalformed[] = {
    {"", false},
    {"   ", false},
    {"level = 20", false},  // a single equals sign is no operator
    {"level & 20", false},
    {"level <> 20", false},
    {"level =< 20", false},
    {"unknownName > 1", false},
    {"isBuyer || unknownName", false},  // a missing name makes the whole result false
    {"(level >= 20 && totalInterstitialCount > 5", true},  // unmatched "(" is ignored
    {"((isBuyer)", true},
    {"level >= 20)", false},  // unmatched ")"
    {"level >", false},
    {"> 5", false},
    {"level 20", false},  // two values left
    {"()", false},
    {"level > 0x10", false},  // no hexadecimal: an unknown name
    {"level > 1,5", false},
    {"level < inf", false},
    {"level < Infinity", false},
    {"level < 1e400", false},  // out of range: an unknown name
    {"level > 1e", false},
    {"level > 5abc", false},
    {"level > -", false},
    {"level > .", false},
    {"country == \"TR", false},  // unterminated quote: an unknown name
};

INSTANTIATE_TEST_SUITE_P(Malformed, ExpressionParserTest, ::testing::ValuesIn(kMalformed));

TEST(ExpressionParserNumbersTest, NaNInContextComparesAndEquatesSafely) {
    const ExpressionParser parser;
    const Context context = {{"x", Boxed(std::numeric_limits<double>::quiet_NaN())},
                             {"inf", Boxed(std::numeric_limits<double>::infinity())}};
    EXPECT_FALSE(parser.EvaluateExpression(context, "x == x"));
    EXPECT_TRUE(parser.EvaluateExpression(context, "x < 0"));  // NaN sorts first
    EXPECT_TRUE(parser.EvaluateExpression(context, "x"));      // non-zero
    EXPECT_TRUE(parser.EvaluateExpression(context, "inf == inf"));
    EXPECT_TRUE(parser.EvaluateExpression(context, "inf > 1e308"));
}

TEST(ExpressionParserNumbersTest, LargeIntegersKeepTheirOrder) {
    const ExpressionParser parser;
    const Context context = {{"big", Boxed(std::int64_t{9'000'000'000})}};
    EXPECT_TRUE(parser.EvaluateExpression(context, "big > 2147483647"));
    EXPECT_TRUE(parser.EvaluateExpression(context, "big == 9000000000"));
}

}  // namespace

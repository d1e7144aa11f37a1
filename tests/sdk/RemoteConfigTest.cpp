/*
 * Checks a process-wide store of text values that typed getters parse on reading. Tests put text
 * in through SetValue, Init or LoadFlatObject and read it back, expecting the caller's default
 * when a key is absent or its text does not parse as the wanted type. Tables of texts drive the
 * number, bool and rejection tests, one row per test case. The remaining tests cover the process
 * locale, merging, tags, flat objects and the SDK's own keys. As the store is shared, the fixture
 * clears it before and after each test.
 */
#include "sdk/RemoteConfig.h"

#include <clocale>
#include <cmath>
#include <locale>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "sdk/TarvelonLog.h"

namespace {

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        TarvelonLog::ResetForTests();
        // Debug so the store's error lines reach the captured engine log.
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        // The store is a singleton, so values and a tag left by one test would otherwise be read
        // by the next.
        store().Clear();
    }
    void TearDown() override {
        store().Clear();
        TarvelonLog::ResetForTests();
    }
    static RemoteConfig& store() { return RemoteConfig::GetInstance(); }
};

// Keys and values are spliced in as raw JSON, which lets a test pass mixed types or lists of
// unequal length. Config("t", "[\"a\"]", "[\"1\"]") gives
// {"tag":"t","data":{"keys":["a"],"values":["1"]}}. Nothing is escaped, so the tag must not
// contain quotes or backslashes.
std::string Config(const std::string& tag, const std::string& keys, const std::string& values) {
    return R"({"tag":")" + tag + R"(","data":{"keys":)" + keys + R"(,"values":)" + values + "}}";
}

// --- Typed getters -------------------------------------------------------

constexpr float kFloatDefault = -7.25f;

struct RealCase {
    const char* text;
    std::optional<double> expected;  // none: the default comes back
};

// GoogleTest finds this overload through the argument's type and prints the text in a failure
// instead of the struct's bytes.
void PrintTo(const RealCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Commas are skipped once a digit has come and before the decimal point, so "1,,2" is 12 while
// ",5" and "1.5,0" fail. A minus may lead or trail, and parentheses also negate, but two of these
// together fail, as in "-5-" and "-(5)". The bytes C2 A4 are the UTF-8 currency sign. One literal
// is split after them because a hex escape takes in the hex digits that follow, and the 3 would
// join it.
const RealCase kRealCases[] = {
    {"2,5", 25.0},  // comma is the thousands separator
    {"2.5", 2.5},
    {" -1e3 ", -1000.0},
    {"1,000.5", 1000.5},
    {"1,,2", 12.0},
    {"1,", 1.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"+4", 4.0},
    {"5-", -5.0},
    {"(5)", -5.0},
    {"(5 )", -5.0},
    {"\xC2\xA4"
     "3.5",
     3.5},
    {"3.5\xC2\xA4", 3.5},
    {"-\xC2\xA4 2", -2.0},
    {"\t7E+2\n", 700.0},
    {"1e-50", 1e-50},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {".", std::nullopt},
    {",5", std::nullopt},
    {"- 5", std::nullopt},
    {"(5", std::nullopt},
    {"5)", std::nullopt},
    {"-5-", std::nullopt},
    {"-(5)", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1.5.2", std::nullopt},
    {"1.5,0", std::nullopt},
    {"2.5f", std::nullopt},
    {"0x1A", std::nullopt},
    {"NaN", std::nullopt},
    {"Infinity", std::nullopt},
    {"-inf", std::nullopt},
    {"1e400", std::nullopt},
    {"abc", std::nullopt},
    {"$5", std::nullopt},
};

class RemoteConfigRealTest : public RemoteConfigTest,
                             public ::testing::WithParamInterface<RealCase> {};

TEST_P(RemoteConfigRealTest, ParsesDoubleAndFloat) {
    const RealCase& c = GetParam();
    store().SetValue("k", c.text);
    // No row expects -7.25, so a default that comes back cannot pass for a parsed number. It is
    // exact in both float and double, which allows the plain equality checks below.
    constexpr double kDoubleDefault = -7.25;
    if (c.expected) {
        EXPECT_DOUBLE_EQ(store().GetDouble("k", kDoubleDefault), *c.expected);
        // The row "1e-50" is too small for a float, so both sides become zero here while the
        // double keeps its value.
        EXPECT_FLOAT_EQ(store().GetFloat("k", kFloatDefault), static_cast<float>(*c.expected));
    } else {
        EXPECT_EQ(store().GetDouble("k", kDoubleDefault), kDoubleDefault);
        EXPECT_EQ(store().GetFloat("k", kFloatDefault), kFloatDefault);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoteConfigRealTest, ::testing::ValuesIn(kRealCases));

TEST_F(RemoteConfigTest, FloatRangeIsTheFloatsOwn) {
    // The largest float is about 3.4e38, so GetFloat must treat 1e39 as out of range and not
    // return infinity.
    store().SetValue("big", "1e39");  // finite as a double, not as a float
    EXPECT_EQ(store().GetFloat("big", kFloatDefault), kFloatDefault);
    EXPECT_DOUBLE_EQ(store().GetDouble("big", 0), 1e39);
    store().SetValue("tiny", "-1e-60");  // below the smallest float: a signed zero
    const float tiny = store().GetFloat("tiny", kFloatDefault);
    EXPECT_EQ(tiny, 0.0f);
    // Negative zero compares equal to 0.0f, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(tiny));
}

// The two results are kept apart because a text can fit the 64-bit getter and overflow the 32-bit
// one, as 2147483648 does.
struct IntCase {
    const char* text;
    std::optional<long long> asInt;   // none: GetInt gives the default
    std::optional<long long> asLong;  // none: GetLong gives the default
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Outer whitespace, one leading sign and leading zeros are accepted. Group separators, fractions,
// exponents and trailing signs are not, though the real-number getters take them. Both limits are
// tried at the last value that fits and the first that does not. The lowest 64-bit value is
// written as a subtraction because 9223372036854775808 alone does not fit a long long.
const IntCase kIntCases[] = {
    {"+7", 7, 7},
    {" 42 ", 42, 42},
    {"\t-3\r\n", -3, -3},
    {"007", 7, 7},
    {"-0", 0, 0},
    {"2147483647", 2147483647, 2147483647},
    {"-2147483648", -2147483648LL, -2147483648LL},
    {"2147483648", std::nullopt, 2147483648LL},
    {"-2147483649", std::nullopt, -2147483649LL},
    {"9223372036854775807", std::nullopt, 9223372036854775807LL},
    {"-9223372036854775808", std::nullopt, -9223372036854775807LL - 1},
    {"9223372036854775808", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    {"12.0", std::nullopt, std::nullopt},
    {"1,000", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt},
    {"- 5", std::nullopt, std::nullopt},
    {"5-", std::nullopt, std::nullopt},
    {"+-5", std::nullopt, std::nullopt},
    {"0x10", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {" ", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"7a", std::nullopt, std::nullopt},
};

class RemoteConfigIntTest : public RemoteConfigTest,
                            public ::testing::WithParamInterface<IntCase> {};

TEST_P(RemoteConfigIntTest, ParsesIntAndLong) {
    const IntCase& c = GetParam();
    store().SetValue("k", c.text);
    // value_or turns "none" into the default passed to the getter, and no row holds -99 itself.
    EXPECT_EQ(store().GetInt("k", -99), c.asInt.value_or(-99));
    EXPECT_EQ(store().GetLong("k", -99), c.asLong.value_or(-99));
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoteConfigIntTest, ::testing::ValuesIn(kIntCases));

struct BoolCase {
    const char* text;
    std::optional<bool> expected;
};

void PrintTo(const BoolCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Letter case and outer whitespace do not matter, but the word must be whole. Numerals such as "1"
// and words such as "yes" give the default.
const BoolCase kBoolCases[] = {
    {"TRUE", true},          {"true", true},          {" False\t", false},   {"tRuE", true},
    {"1", std::nullopt},     {"0", std::nullopt},     {"yes", std::nullopt}, {"", std::nullopt},
    {"truee", std::nullopt}, {"t rue", std::nullopt},
};

class RemoteConfigBoolTest : public RemoteConfigTest,
                             public ::testing::WithParamInterface<BoolCase> {};

TEST_P(RemoteConfigBoolTest, ParsesBool) {
    const BoolCase& c = GetParam();
    store().SetValue("k", c.text);
    // Both defaults, so a text read as the default cannot pass by chance.
    EXPECT_EQ(store().GetBool("k", false), c.expected.value_or(false));
    // A row such as "yes" has to follow the default both times: false above, true here.
    EXPECT_EQ(store().GetBool("k", true), c.expected.value_or(true));
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoteConfigBoolTest, ::testing::ValuesIn(kBoolCases));

// A C++ locale whose decimal point is a comma and whose group separator is a
// dot; static with one reference so the locale never deletes it.
struct CommaDecimal : std::numpunct<char> {
    CommaDecimal() : std::numpunct<char>(1) {}
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 asks for digit groups of three; a "3" would mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
    // Other words for true and false would make a locale-aware bool read fail on "TRUE".
    std::string do_truename() const override { return "wahr"; }
    std::string do_falsename() const override { return "falsch"; }
};

TEST_F(RemoteConfigTest, ParsingIgnoresTheProcessLocale) {
    // Static storage keeps the facet alive for as long as a locale may still refer to it.
    static CommaDecimal facet;
    const std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), &facet));
    // A null name only asks for the current setting. The result is copied because later setlocale
    // calls may overwrite the returned text.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Whichever of these exist here also switch the C library's locale.
    std::vector<std::string> cLocales = {""};
    for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) cLocales.push_back(name);
    }
    for (const std::string& name : cLocales) {
        SCOPED_TRACE(name.empty() ? "C library locale unchanged" : name);
        if (!name.empty()) std::setlocale(LC_ALL, name.c_str());
        // The texts are chosen so that a comma-decimal reading shows: it would turn "2.5" into 25
        // and "2,5" into 2.5, and could take "1.000" for one thousand, where GetInt must give its
        // default of -1.
        store().SetValue("f", "2.5");
        store().SetValue("g", "2,5");
        store().SetValue("b", "TRUE");
        store().SetValue("i", "1.000");
        EXPECT_FLOAT_EQ(store().GetFloat("f", 0), 2.5f);
        EXPECT_DOUBLE_EQ(store().GetDouble("g", 0), 25.0);
        EXPECT_TRUE(store().GetBool("b", false));
        EXPECT_EQ(store().GetInt("i", -1), -1);
    }
    // Both locales belong to the whole process, so they are put back or later tests would run
    // under the changed ones.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousGlobal);
}

// --- Text reads and the none default ---------------------------------------

TEST_F(RemoteConfigTest, GetAnswersTheStoredTextOrTheDefault) {
    store().SetValue("present", "{\"value\": 3}");
    EXPECT_EQ(store().Get("present"), std::optional<std::string>("{\"value\": 3}"));
    EXPECT_EQ(store().Get("present", "d"), "{\"value\": 3}");
    EXPECT_EQ(store().Get("absent"), std::nullopt);
    // A default of nullopt keeps the optional result, while a plain text default gives a plain
    // string.
    EXPECT_EQ(store().Get("absent", std::nullopt), std::nullopt);
    EXPECT_EQ(store().Get("absent", std::optional<std::string>("d")),
              std::optional<std::string>("d"));
    EXPECT_EQ(store().Get("absent", "d"), "d");
    EXPECT_EQ(store().Get("absent", std::string("d")), "d");
    // A null pointer default comes back as an empty string; building a std::string straight from
    // null would be undefined.
    EXPECT_EQ(store().Get("absent", static_cast<const char*>(nullptr)), "");
    store().SetValue("empty", "");
    EXPECT_EQ(store().Get("empty", "d"), "");  // present though empty
}

// --- Init -----------------------------------------------------------------

TEST_F(RemoteConfigTest, InitMergesAndKeepsKeysTheFreshTextLacks) {
    // The cached text first, then the fresh open response without "old".
    ASSERT_TRUE(store().Init(Config("cached", R"(["old","shared"])", R"(["1","cached"])")));
    ASSERT_TRUE(store().Init(Config("fresh", R"(["shared","new"])", R"(["fresh","2"])")));
    EXPECT_EQ(store().Get("old", ""), "1");
    EXPECT_EQ(store().Get("shared", ""), "fresh");
    EXPECT_EQ(store().Get("new", ""), "2");
    EXPECT_EQ(store().GetTag(), "fresh");
}

TEST_F(RemoteConfigTest, TagStartsUntaggedAndIsKeptWhenTheTextHasNone) {
    EXPECT_EQ(store().GetTag(), "NOT_TAGGED");
    // The text has data but no tag, and the next one a tag but no data. Init accepts both and
    // leaves the part that is not given as it was.
    ASSERT_TRUE(store().Init(R"({"data":{"keys":["a"],"values":["1"]}})"));
    EXPECT_EQ(store().GetTag(), "NOT_TAGGED");
    ASSERT_TRUE(store().Init(R"({"tag":"whales"})"));
    EXPECT_EQ(store().GetTag(), "whales");
    EXPECT_EQ(store().Get("a", ""), "1");
    store().SetTag("manual");
    EXPECT_EQ(store().GetTag(), "manual");
}

struct RejectedText {
    const char* name;
    const char* text;
    bool logged;  // an empty text is the normal first run and is not an error
};

void PrintTo(const RejectedText& c, std::ostream* os) {
    *os << c.name;
}

// The last three rows carry the tag "x" beside unusable data, so a tag stored before the data was
// checked would show up as a changed tag.
const RejectedText kRejectedTexts[] = {
    {"empty", "", false},
    {"not json", "{\"tag\":", true},
    {"array", R"([1,2])", true},
    {"text", R"("config")", true},
    {"data not an object", R"({"tag":"x","data":[]})", true},
    {"keys not a list", R"({"tag":"x","data":{"keys":"a","values":["1"]}})", true},
    {"values not a list", R"({"tag":"x","data":{"keys":["a"],"values":{"a":"1"}}})", true},
};

class RemoteConfigRejectTest : public RemoteConfigTest,
                               public ::testing::WithParamInterface<RejectedText> {};

TEST_P(RemoteConfigRejectTest, LeavesTheStoreUnchanged) {
    ASSERT_TRUE(store().Init(Config("before", R"(["a"])", R"(["1"])")));
    engine::LogCapture log;
    EXPECT_FALSE(store().Init(GetParam().text));
    EXPECT_EQ(store().Get("a", ""), "1");
    EXPECT_EQ(store().GetTag(), "before");
    int errors = 0;
    // The comparison adds 1 for an error line and 0 for others, so lines of lower levels do not
    // count.
    for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, GetParam().logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoteConfigRejectTest, ::testing::ValuesIn(kRejectedTexts),
                         [](const auto& info) {
                             // GoogleTest does not allow spaces in test names, so "not json"
                             // becomes "not_json".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(RemoteConfigTest, InitReadsNullAndNonTextValues) {
    // An earlier value is needed here to tell a null that replaces it from a null that is skipped.
    store().SetValue("gone", "5");
    ASSERT_TRUE(store().Init(
        Config("t", R"(["gone","num","flag","doc"])", R"([null, 2.5, true, {"value": 1}])")));
    // A null value replaces the old one and reads as absent.
    EXPECT_EQ(store().Get("gone"), std::nullopt);
    EXPECT_EQ(store().GetInt("gone", 9), 9);
    EXPECT_FLOAT_EQ(store().GetFloat("num", 0), 2.5f);
    EXPECT_TRUE(store().GetBool("flag", false));
    // The object is stored as compact JSON, so the space after the colon in the input is gone.
    EXPECT_EQ(store().Get("doc", ""), R"({"value":1})");
}

TEST_F(RemoteConfigTest, InitPairsWhatItCanAndReportsTheRest) {
    engine::LogCapture log;
    // Pairing goes by position. The number 7 at index 1 is skipped as a key but still uses up "2",
    // so "b" gets "3" and "c" is left without a value.
    ASSERT_TRUE(store().Init(Config("t", R"(["a", 7, "b", "c"])", R"(["1","2","3"])")));
    EXPECT_EQ(store().Get("a", ""), "1");
    EXPECT_EQ(store().Get("7"), std::nullopt);  // a key that is not a text is skipped
    EXPECT_EQ(store().Get("b", ""), "3");
    EXPECT_EQ(store().Get("c"), std::nullopt);  // no value for it
    EXPECT_TRUE(log.Contains("4 keys but 3 values"));
    EXPECT_TRUE(log.Contains("index 1"));
}

// --- Flat preload -----------------------------------------------------------

TEST_F(RemoteConfigTest, LoadFlatObjectStoresEachMemberAsText) {
    // A member that is a string is stored as its unescaped content, so levelOptions reads back as
    // JSON without outer quotes. Members of other types are stored as their JSON text, and null
    // reads as absent.
    ASSERT_TRUE(store().LoadFlatObject(
        R"({"levelOptions": "{\"activeLevelType\":\"resourceBased\"}", "GameSpeed": 1.5,
            "Sound": {"value": {"enabledOnStart": false}}, "flag": true, "none": null})"));
    EXPECT_EQ(store().Get("levelOptions", ""), R"({"activeLevelType":"resourceBased"})");
    EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed", 1), 1.5f);
    EXPECT_EQ(store().Get("Sound", ""), R"({"value":{"enabledOnStart":false}})");
    EXPECT_TRUE(store().GetBool("flag", false));
    EXPECT_EQ(store().Get("none"), std::nullopt);
}

TEST_F(RemoteConfigTest, LoadFlatObjectRejectsWhatIsNotAnObject) {
    store().SetValue("kept", "1");
    // Unlike Init, which takes an empty text silently, LoadFlatObject logs a line for it as well.
    for (const char* text : {"", "{\"a\":", "[\"a\"]", "3"}) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        EXPECT_FALSE(store().LoadFlatObject(text));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(store().Get("kept", ""), "1");
}

// --- State flags and the SDK's keys ------------------------------------------

TEST_F(RemoteConfigTest, SdkKeysReadTheirDefaultUntilSet) {
    // ReadRemote is given no default here; with the store empty, the value comes from the key's
    // own definition.
    EXPECT_FLOAT_EQ(ReadRemote(SdkRemoteKeys::MinimumTimeToLoadGameScene), 2.5f);
    EXPECT_EQ(ReadRemote(SdkRemoteKeys::RateUsShowOnLevelCompleted), -1);
    EXPECT_TRUE(ReadRemote(SdkRemoteKeys::ConsentPlatformEnabled));
    store().SetValue("tarvelon_minimum_time_to_load_gamescene", "0.5");
    store().SetValue("consent_platform_enabled", "False");
    // "oops" is not an integer, so this key reads -1 just as it did while absent.
    store().SetValue("mendora_rate_us_show_on_level_completed", "oops");
    EXPECT_FLOAT_EQ(ReadRemote(SdkRemoteKeys::MinimumTimeToLoadGameScene), 0.5f);
    EXPECT_FALSE(ReadRemote(SdkRemoteKeys::ConsentPlatformEnabled));
    EXPECT_EQ(ReadRemote(SdkRemoteKeys::RateUsShowOnLevelCompleted), -1);
}

TEST_F(RemoteConfigTest, FirstOpenFlag) {
    EXPECT_FALSE(store().IsFirstOpen());
    store().SetFirstOpen(true);
    EXPECT_TRUE(store().IsFirstOpen());
    EXPECT_TRUE(RemoteConfig::GetInstance().IsFirstOpen());  // one store for everyone
}

}  // namespace

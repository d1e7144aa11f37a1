/*
 * Pins down how RemoteConfigUtils reads ints, floats and JSON documents out of the RemoteConfig
 * store. Tests put a text under a key and read it back: a number falls back to the caller's
 * default when the text doesn't fit the type, and a document reads as none when its wrapped value
 * can't become the requested type. The store and the list of reported keys are shared state, so
 * the base fixture resets both around each test. The later tests cover kept parses, which must
 * follow the stored text, and the log, which gets one report per key until a reset.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/RemoteConfigUtils.h"
#include "platform/Log.h"
#include "sdk/RemoteConfig.h"

namespace {

// The defaults differ from the values the tests store, so a result shows whether a field came from
// the text or was filled in.
struct PayRow {
    PlatformType platformType = PlatformType::Burger;
    int customerPay = 5;
    float speed = 1.5f;
};
// The WITH_DEFAULT form takes a missing field from a default-made PayRow; the plain form would
// throw. A field that is there with the wrong type still throws.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PayRow, platformType, customerPay, speed)

class RemoteConfigUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoteConfig::GetInstance().Clear();
        // A key reported by an earlier test would otherwise stay silent, and the log counts below
        // would come out too low.
        RemoteConfigUtils::ResetReportedKeys();
    }
    void TearDown() override { SetUp(); }
    static void Put(const std::string& key, const std::string& text) {
        RemoteConfig::GetInstance().SetValue(key, text);
    }
};

// A C++ locale whose decimal point is a comma and whose group separator is a dot.
struct CommaDecimal : std::numpunct<char> {
    // A reference count of 1 tells std::locale not to delete the facet, which here is a static
    // object and not on the heap.
    CommaDecimal() : std::numpunct<char>(1) {}
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so this locale writes 1000 as
    // 1.000.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(RemoteConfigUtilsTest, NumbersReadTheSameUnderAnyProcessLocale) {
    // Static, because locales keep a pointer to the facet and may be used until the old global
    // locale is back.
    static CommaDecimal facet;
    const std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), &facet));
    // A null name only asks for the current locale. The answer is copied because later setlocale
    // calls may overwrite the returned buffer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    std::vector<std::string> cLocales = {""};
    // setlocale returns null for a locale the machine doesn't have, so such names are left out and
    // the test still runs with the rest.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr) cLocales.push_back(name);

    Put("GameSpeed", "1.5");
    Put("AllPlatformsVipCustomerPay", " -42 ");
    // With a dot as group separator this could pass for 1000; the int reader must refuse it and
    // return the default of -1.
    Put("grouped", "1.000");
    Put("doc", R"({"value": [{"platformType": "Sushi", "speed": 0.25}]})");
    Put("flag", "True");
    for (const std::string& name : cLocales) {
        SCOPED_TRACE(name.empty() ? "C library locale unchanged" : name);
        if (!name.empty()) std::setlocale(LC_ALL, name.c_str());
        EXPECT_FLOAT_EQ(RemoteConfigUtils::GetRemoteFloatValue("GameSpeed", 1.0f), 1.5f);
        EXPECT_EQ(RemoteConfigUtils::GetRemoteIntValue("AllPlatformsVipCustomerPay", 0), -42);
        EXPECT_EQ(RemoteConfigUtils::GetRemoteIntValue("grouped", -1), -1);
        EXPECT_TRUE(RemoteConfig::GetInstance().GetBool("flag", false));
        auto rows = RemoteConfigUtils::GetRemoteJSONValue<std::vector<PayRow>>("doc");
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_FLOAT_EQ((*rows)[0].speed, 0.25f);
    }
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousGlobal);
}

// An empty optional means the reader must return the caller's default for that type.
struct NumberCase {
    const char* text;
    std::optional<int> asInt;
    std::optional<float> asFloat;
};

TEST_F(RemoteConfigUtilsTest, NumbersFallBackToTheDefault) {
    // 2147483647 is the largest int, so one more fits only the float. "1e3" is a whole number yet
    // no int, since the int reader takes plain digits with a sign. "0x10" must not be read as its
    // leading 0, and "1e40" is past the largest float, about 3.4e38.
    const NumberCase cases[] = {{"7", 7, 7.0f},
                                {"+7", 7, 7.0f},
                                {"2147483647", 2147483647, 2147483647.0f},
                                {"2147483648", {}, 2147483648.0f},
                                {"1.5", {}, 1.5f},
                                {"1e3", {}, 1000.0f},
                                {"abc", {}, {}},
                                {"", {}, {}},
                                {"0x10", {}, {}},
                                {"1e40", {}, {}},
                                {"nan", {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Put("k", c.text);
        // No case holds -9, so getting it back can only mean the fallback was used.
        EXPECT_EQ(RemoteConfigUtils::GetRemoteIntValue("k", -9), c.asInt.value_or(-9));
        EXPECT_FLOAT_EQ(RemoteConfigUtils::GetRemoteFloatValue("k", -9.0f),
                        c.asFloat.value_or(-9.0f));
    }
    EXPECT_EQ(RemoteConfigUtils::GetRemoteIntValue("absent", 3), 3);
    EXPECT_FLOAT_EQ(RemoteConfigUtils::GetRemoteFloatValue("absent", 0.5f), 0.5f);
}

// The expected row is compared only when present is true; the cases that read as none leave it at
// its defaults.
struct DocumentCase {
    const char* name;
    std::optional<std::string> text;  // none: the key is absent
    bool present;
    PayRow expected;
    bool logged;
};

// googletest finds this overload through the argument's namespace and prints the case name in
// place of raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteConfigUtilsDocumentTest : public RemoteConfigUtilsTest,
                                      public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(RemoteConfigUtilsDocumentTest, ReadsTheWrappedValueOrNone) {
    const DocumentCase& c = GetParam();
    if (c.text) Put("Doc", *c.text);
    // Has to exist before the reads, because it is what the reports are counted from.
    engine::LogCapture log;
    // The second read must give the same answer as the first, whether that was a row or none.
    for (int read = 0; read < 2; ++read) {
        auto row = RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Doc");
        ASSERT_EQ(row.has_value(), c.present);
        if (!row) continue;
        EXPECT_EQ(row->platformType, c.expected.platformType);
        EXPECT_EQ(row->customerPay, c.expected.customerPay);
        EXPECT_FLOAT_EQ(row->speed, c.expected.speed);
    }
    // Read twice, reported at most once.
    EXPECT_EQ(log.Count("Remote document 'Doc'"), c.logged ? 1 : 0);
}

// An absent key and a null value are quiet ways to have no document; text that is broken, not
// wrapped in "value" or of the wrong shape is reported. One bad field rejects the whole row:
// "nine" as customerPay does not fall back to 5. Enums are read by name, so the number 3 and the
// unknown "Tacos" both fail. The case names become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteConfigUtilsDocumentTest,
    ::testing::Values(
        DocumentCase{"Absent", std::nullopt, false, {}, false},
        DocumentCase{"Whole",
                     R"({"value": {"platformType": "Pizza", "customerPay": 9, "speed": 2}})",
                     true,
                     {PlatformType::Pizza, 9, 2.0f},
                     false},
        DocumentCase{"MissingFieldsKeepTheirDefaults",
                     R"({"value": {"customerPay": 9}})",
                     true,
                     {PlatformType::Burger, 9, 1.5f},
                     false},
        DocumentCase{"UnknownFieldsAreIgnored",
                     R"({"value": {"tip": 1, "customerPay": 3}})",
                     true,
                     {PlatformType::Burger, 3, 1.5f},
                     false},
        DocumentCase{"NullValueIsNone", R"({"value": null})", false, {}, false},
        DocumentCase{"PlainText", "singleLevel", false, {}, true},
        DocumentCase{"TruncatedJson", R"({"value": {"customerPay": )", false, {}, true},
        DocumentCase{"NotWrapped", R"({"customerPay": 9})", false, {}, true},
        DocumentCase{"TopLevelArray", R"([{"value": {}}])", false, {}, true},
        DocumentCase{"WrongFieldType", R"({"value": {"customerPay": "nine"}})", false, {}, true},
        DocumentCase{"EnumAsNumber", R"({"value": {"platformType": 3}})", false, {}, true},
        DocumentCase{
            "UnknownEnumName", R"({"value": {"platformType": "Tacos"}})", false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigUtilsTest, ListsAndRecordsShareOneReader) {
    Put("BurgerWaiterPrices", R"({"value": [10, 20, 30]})");
    // Compares the optional itself with the list, so a read that gives none fails here without
    // being dereferenced.
    EXPECT_EQ(RemoteConfigUtils::GetRemoteJSONValue<std::vector<int>>("BurgerWaiterPrices"),
              (std::vector<int>{10, 20, 30}));
    // A list where a record is expected, and the other way round, read as none.
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("BurgerWaiterPrices"));
    Put("Record", R"({"value": {"customerPay": 1}})");
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<std::vector<int>>("Record"));
}

// Reads are served from the last parse of the same text: a changed text, a
// key gone, and a reset of the reports must all be seen at the next read.
TEST_F(RemoteConfigUtilsTest, AKeptParseFollowsTheStoredText) {
    // The two texts differ only in the number, so a stale parse would show as 1 at the second
    // read.
    Put("Row", R"({"value": {"customerPay": 1}})");
    EXPECT_EQ(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row")->customerPay, 1);
    Put("Row", R"({"value": {"customerPay": 2}})");
    EXPECT_EQ(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row")->customerPay, 2);
    // The same text under another key, and the same key read as another type.
    Put("Other", R"({"value": {"customerPay": 2}})");
    EXPECT_EQ(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Other")->customerPay, 2);
    // The row just read from this key must not answer for a list: what is kept has to be told
    // apart by type as well as by key.
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<std::vector<int>>("Other"));

    RemoteConfig::GetInstance().Clear();
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row"));
    // The same text as before the clear. The none read in between must not stick.
    Put("Row", R"({"value": {"customerPay": 2}})");
    EXPECT_EQ(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row")->customerPay, 2);

    engine::LogCapture log;
    Put("Row", "broken");
    // Two reads of the same broken text add one report between them.
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row"));
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row"));
    EXPECT_EQ(log.Count("Remote document 'Row'"), 1);
    // After the reset the unchanged broken text must be reported again, which takes the count from
    // 1 to 2. A kept failure that skipped the report would leave it at 1.
    RemoteConfigUtils::ResetReportedKeys();
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row"));
    EXPECT_EQ(log.Count("Remote document 'Row'"), 2);
}

// A read of an absent key is kept too: every way a text reaches the store
// must be seen at the next read.
struct ArrivalCase {
    const char* name;
    void (*arrive)();
};

void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteConfigUtilsArrivalTest : public RemoteConfigUtilsTest,
                                     public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(RemoteConfigUtilsArrivalTest, AKeyReadAsAbsentIsSeenOnceItArrives) {
    // This read is what gives the test its point: it leaves an answer of "absent" behind that the
    // arrival must undo.
    EXPECT_FALSE(RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row"));
    GetParam().arrive();
    const auto row = RemoteConfigUtils::GetRemoteJSONValue<PayRow>("Row");
    ASSERT_TRUE(row);
    // 7 is not the default of 5, so it must have come from the text that arrived.
    EXPECT_EQ(row->customerPay, 7);
}

// All three ways store the same document. Init takes keys and values as two lists matched by
// position, and LoadFlatObject takes one member per key. In both the document is a string inside
// JSON, hence the escaped inner quotes.
INSTANTIATE_TEST_SUITE_P(
    Ways, RemoteConfigUtilsArrivalTest,
    ::testing::Values(ArrivalCase{"SetValue",
                                  [] {
                                      RemoteConfig::GetInstance().SetValue(
                                          "Row", R"({"value": {"customerPay": 7}})");
                                  }},
                      ArrivalCase{"Init",
                                  [] {
                                      RemoteConfig::GetInstance().Init(
                                          R"({"data": {"keys": ["Row"], )"
                                          R"("values": ["{\"value\": {\"customerPay\": 7}}"]}})");
                                  }},
                      ArrivalCase{"LoadFlatObject",
                                  [] {
                                      RemoteConfig::GetInstance().LoadFlatObject(
                                          R"({"Row": "{\"value\": {\"customerPay\": 7}}"})");
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

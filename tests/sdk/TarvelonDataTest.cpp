/*
 * Checks the JSON the SDK sends, stores and reads: event records, the transport wrapper around
 * them, queued requests and the answer to the open request. The text tests run two paths over the
 * same input, an nlohmann object that is dumped and text written directly, and demand equal
 * strings, so a change to one path has to be matched in the other. Event records start from
 * EventData::Create, which takes no arguments and draws on the core and the remote configuration,
 * so state must be in place before the call. The OpenResponse tests parse literal answers and look
 * at which values, defaults or refusals come out.
 */
#include "sdk/TarvelonData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/OpenResponse.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/requests/JsonFields.h"
#include "sdk/requests/RequestRecords.h"

namespace sdktest {
namespace {

using nlohmann::json;

// Adds nothing to SdkFixture; gtest names a suite after its fixture class, so the record tests and
// the open answer tests report and filter separately.
class TarvelonDataTest : public SdkFixture {};
class OpenResponseTest : public SdkFixture {};

TEST_F(TarvelonDataTest, EnvelopeIsFilledFromTheCore) {
    TarvelonCore* core = engine::GameObject::Create("Core")->AddComponent<TarvelonCore>();
    core->userId = "user-9";
    core->idfa = "ad";
    core->consentStatus = "denied";
    core->attributionId = "attr";
    core->installTime = 111;
    core->mirrorData = {MirrorData{"k", "v"}};
    RemoteConfig::GetInstance().SetTag("segment-a");
    core->eventOrder = 5;

    // Both records come from the same unchanged state: the first serves the field checks, the pair
    // serves the order check.
    EventData first = EventData::Create();
    EventData second = EventData::Create();
    json a;
    first.ToJson(a);
    json b;
    second.ToJson(b);

    EXPECT_EQ(a.at("platform"), "android");
    // A session is identified by its start time, not by a separate id.
    EXPECT_EQ(a.at("session_id"), core->GetCurrentSession().start_time);
    EXPECT_EQ(a.at("user_id"), "user-9");
    // The core's userId goes out under two names, so both have to follow it.
    EXPECT_EQ(a.at("tarvelon_id"), "user-9");
    EXPECT_EQ(a.at("idfa"), "ad");
    EXPECT_EQ(a.at("adid"), "attr");
    EXPECT_EQ(a.at("consent_status"), "denied");
    EXPECT_EQ(a.at("install_time"), 111);
    EXPECT_EQ(a.at("user_tag"), "segment-a");
    EXPECT_EQ(a.at("sdk_version"), "2026.09.2");
    EXPECT_EQ(a.at("mendora_version"), "2026.09.2");
    EXPECT_EQ(a.at("lang"), "EN");
    EXPECT_EQ(a.at("timezone_offset"), "00:00:00") << "tests run in UTC";
    EXPECT_EQ(a.at("mirror_data"), json::parse(R"([{"key":"k","value":"v"}])"));
    // Compares the two orders with each other, not with the 5 set above, so the test leaves open
    // which number the first record gets.
    EXPECT_EQ(b.at("order").get<int>(), a.at("order").get<int>() + 1)
        << "each record takes the next order";
    // Unused parameter slots are null, their numbers 0.
    EXPECT_TRUE(a.at("key_string1").is_null());
    EXPECT_TRUE(a.at("value_string8").is_null());
    EXPECT_EQ(a.at("value_int8"), 0);
    EXPECT_TRUE(a.at("custom_data").is_null());
}

// What a peer receives is the text nlohmann would dump for the wrapper,
// byte for byte, whatever the record holds.
TEST_F(TarvelonDataTest, TransportWrapperTextIsNlohmannsDump) {
    struct Case {
        const char* name;
        std::string data;
        std::int64_t session;
        bool offline, fail;
    };
    const std::vector<Case> cases = {
        {"a record", R"({"type":"level_start","name":"caf\u00e9 \"x\""})", 1767225600123, false,
         false},
        {"offline and failed", "{}", 0, true, true},
        {"offline only", "line\nbreak\ttab", -5, true, false},
        {"failed only", "", 9223372036854775807LL, false, true},
        {"not UTF-8", "bad \xc3 byte \x01", 42, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrap takes just the data and the session; the two flags are set on the result before
        // either text is made.
        TarvelonData wrapped = TarvelonData::Wrap(c.data, c.session);
        wrapped.is_offline = c.offline;
        wrapped.is_fail = c.fail;
        const json asJson = wrapped;
        // -1 asks for compact output, false keeps non-ASCII characters as their bytes, and replace
        // puts U+FFFD where bytes are not UTF-8. The default handler would throw on the last case
        // instead.
        EXPECT_EQ(wrapped.ToJsonString(),
                  asJson.dump(-1, ' ', false, json::error_handler_t::replace));
        // The queue's posts wrap the record text it keeps escaped.
        std::string escaped;
        // The second route escapes the data up front and passes the flags as arguments; it must
        // end in the same text as the route that starts from the raw data.
        sdkjson::AppendString(escaped, c.data);
        EXPECT_EQ(TarvelonData::WrapEscaped(escaped, c.session, c.offline, c.fail),
                  wrapped.ToJsonString());
    }
}

// An event's text is written from its member list without a JSON tree; it
// must be what nlohmann dumps for the object ToJson builds, whatever it holds.
TEST_F(TarvelonDataTest, EventTextIsNlohmannsDumpOfItsObject) {
    struct Case {
        const char* name;
        void (*fill)(EventData&);
    };
    const std::vector<Case> cases = {
        {"as created", [](EventData&) {}},
        {"every slot used",
         [](EventData& e) {
             // Fills the whole slot range, so a slot that one of the two paths leaves out or
             // misnames shows up as a difference.
             for (std::size_t i = 0; i < EventData::Slots; ++i) {
                 e.key_string[i] = "ks" + std::to_string(i);
                 e.value_string[i] = "v\"s\\" + std::to_string(i);
                 e.key_int[i] = "ki";
                 // Starts at the smallest 32-bit value: slot 0 holds -2147483648, slot 1 holds
                 // -2147483647. It is written as a subtraction because 2147483648 does not fit an
                 // int before the minus sign applies.
                 e.value_int[i] = -2147483647 - 1 + static_cast<std::int32_t>(i);
                 e.key_double[i] = "kd";
                 // The tenths vanish beside 1e300 in double precision, so each slot holds -1e300
                 // and tests a long exponent.
                 e.value_double[i] = 0.1 * static_cast<double>(i) - 1e300;
             }
             e.level_id = "7";
             e.custom_data = R"({"a":1})";
             e.user_state = "";
         }},
        {"numbers at their edges",
         [](EventData& e) {
             // The literal is rounded to a float, while nlohmann holds numbers as double, so the
             // text must print the digits of the widened value and not a shorter float form.
             e.ltv = 2.4138073921203613f;
             e.real_time_since_start_up = -0.0f;
             e.ua_cost = 5e-324;
             // JSON has no infinity or NaN; nlohmann dumps both as null, and the direct writer has
             // to do likewise.
             e.value_double[0] = std::numeric_limits<double>::infinity();
             e.value_double[1] = std::numeric_limits<double>::quiet_NaN();
             e.value_double[2] = -0.0;
             e.value_double[3] = 1e21;
             e.create_date = std::numeric_limits<std::int64_t>::min();
             e.session_id = std::numeric_limits<std::int64_t>::max();
         }},
        {"texts to escape and not UTF-8",
         [](EventData& e) {
             e.type = "caf\xc3\xa9 \"q\" \x01\t\n";
             // 0xC3 opens a two-byte character but a space follows, so the byte is replaced and
             // the space survives.
             e.user_tag = "bad \xc3 byte";
             e.key_string[4] = "\xff\xfe";
             e.mirror_data = {{"k", "v"}, {std::nullopt, "only value"}, {"only key", std::nullopt}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One event supplies both forms, because two events would differ in their order number.
        EventData event = EventData::Create();
        c.fill(event);
        json object;
        event.ToJson(object);
        EXPECT_EQ(event.ToJsonString(),
                  object.dump(-1, ' ', false, json::error_handler_t::replace));
    }
}

// Members may come in any order and a name may come twice: the object keeps
// the later value, and so must the text.
TEST_F(TarvelonDataTest, MemberTextKeepsTheObjectsOrderAndItsLastValue) {
    // Takes the shared base RecordMembers, so identical calls drive both writers. The name alpha
    // changes type as well as value, from 1 to 2 to "three".
    const auto list = [](RecordMembers& members) {
        members.Text("zeta", "last in order");
        members.Integer("alpha", 1);
        members.Boolean("mid", true);
        members.Null("beta");
        members.Integer("alpha", 2);
        members.Number("gamma", 0.5);
        members.Value("array", json::array({1, "two", nullptr}));
        members.OptionalText("opt", std::nullopt);
        members.Text("alpha", "three");
    };
    json object;
    JsonMembers intoObject(object);
    list(intoObject);
    TextMembers intoText;
    list(intoText);
    EXPECT_EQ(object.at("alpha"), "three");
    // nlohmann's default object sorts its names, so the text must begin with alpha and end with
    // zeta, although zeta was given first.
    EXPECT_EQ(intoText.Finish(), object.dump());
}

// A layout made from one list of members serves that list, and any other
// list (another order, a member more or less, a name changed at the same
// length, a name given twice) still gets the object's text.
TEST_F(TarvelonDataTest, MemberTextWithALayoutKeepsTheObjectsText) {
    using Names = std::vector<std::string>;
    // The name alpha stands at places 1 and 4, so the layout has to cope with a repeat: the
    // expected text is {"alpha":4,"beta":2,"gamma":3,"zeta":0}.
    const Names base = {"zeta", "alpha", "beta", "gamma", "alpha"};
    // Each variant departs from the layout in one way. The name bet" is as long as beta but needs
    // an escape, so matching lengths alone would not do; alphb removes the repeat while the count
    // and lengths stay the same.
    const std::vector<std::pair<const char*, Names>> lists = {
        {"the layout's own list", base},
        {"another order", {"alpha", "zeta", "beta", "gamma", "alpha"}},
        {"a member less", {"zeta", "alpha", "beta", "gamma"}},
        {"a member more", {"zeta", "alpha", "beta", "gamma", "alpha", "delta"}},
        {"a name changed at the same length", {"zeta", "alpha", "bet\"", "gamma", "alpha"}},
        {"the twice given name given once", {"zeta", "alphb", "beta", "gamma", "alpha"}},
    };
    // Each member's value is its place in the list, so the kept one shows.
    const auto give = [](RecordMembers& members, const Names& names) {
        for (std::size_t i = 0; i < names.size(); ++i)
            members.Integer(names[i], static_cast<std::int64_t>(i));
    };
    TextMembers model;
    give(model, base);
    // Taken after the model has received its members, since the layout describes that list. It is
    // const and shared by the cases below, while each case fills a TextMembers of its own.
    const TextMembers::Layout layout = model.MakeLayout();
    for (const auto& [what, names] : lists) {
        SCOPED_TRACE(what);
        json object;
        JsonMembers intoObject(object);
        give(intoObject, names);
        TextMembers intoText(layout);
        give(intoText, names);
        EXPECT_EQ(intoText.Finish(), object.dump());
    }
}

TEST_F(TarvelonDataTest, TransportWrapperAndQueuedRequestKeepTheirNames) {
    const TarvelonData wrapped = TarvelonData::Wrap(R"({"a":1})", 42);
    // Parsing both sides makes the check independent of member order. The value of data stays a
    // string holding JSON; it does not become a nested object.
    EXPECT_EQ(
        json::parse(wrapped.ToJsonString()),
        json::parse(
            R"({"data":"{\"a\":1}","current_session_id":42,"is_offline":false,"is_fail":false})"));

    TarvelonRequest request = TarvelonRequest::Create("http://127.0.0.1/v3/event", "{}");
    request.tryCount = 3;
    request.lastTryTS = 99;
    request.isOffline = true;
    request.statusCode = 500;
    // Goes through the JSON conversion, and get reads the same object back, so a member name
    // changed in one direction alone would fail here.
    const json stored = request;
    EXPECT_EQ(stored, json::parse(R"({"url":"http://127.0.0.1/v3/event","data":"{}","tryCount":3,
                                      "lastTryTS":99,"isOffline":true,"statusCode":500})"));
    const TarvelonRequest back = stored.get<TarvelonRequest>();
    EXPECT_EQ(back.url, request.url);
    EXPECT_EQ(back.tryCount, 3);
    EXPECT_EQ(back.statusCode, 500);
}

TEST_F(OpenResponseTest, MissingAndNullMembersKeepTheirDefaults) {
    // Mixes members that are given, null, absent and unknown in one answer, to show that none of
    // these makes the parse fail.
    const auto parsed = OpenResponse::Parse(
        R"({"user_id":"u","internal_config":{"focus_interval":12,"monitoring_enabled":null},
            "compliance":{"tos":{"required":true,"consent_text_action_button":"OK"}},
            "mirror_data":null,"unknown_member":[1,2,3],
            "segment_config":{"segments":[{"name":"s"}]}})",
        "TEST");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->user_id, "u");
    EXPECT_EQ(parsed->internal_config.focus_interval, 12.0f);
    // The answer has null here and leaves out storage_remote_enabled; both end at the default
    // true, so null does not turn a switch off.
    EXPECT_TRUE(parsed->internal_config.monitoring_enabled);
    EXPECT_TRUE(parsed->internal_config.storage_remote_enabled);
    // The "OK" in the answer belongs to compliance.tos, so the member of the same name in
    // internal_config keeps its own default.
    EXPECT_EQ(parsed->internal_config.consent_text_action_button, "Agree to Terms");
    // The tos section is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(parsed->compliance.tos);
    EXPECT_TRUE(parsed->compliance.tos->required);
    EXPECT_FALSE(parsed->compliance.blocked);
    EXPECT_TRUE(parsed->mirror_data.empty());
    EXPECT_TRUE(parsed->ad_config.ad_event_enabled);

    // What other parts read without the core looking survives the cache.
    const auto again = OpenResponse::Parse(parsed->ToJsonString(), "TEST");
    ASSERT_TRUE(again);
    // This section is kept as JSON, so writing the answer out and parsing it again must return it
    // whole.
    EXPECT_EQ(again->segment_config, json::parse(R"({"segments":[{"name":"s"}]})"));
    EXPECT_EQ(again->internal_config.focus_interval, 12.0f);
    EXPECT_TRUE(again->compliance.tos->required);
}

TEST_F(OpenResponseTest, UnreadableAnswersAreRejected) {
    // Covers text that is not JSON, a top level that is not an object, and wrong types at three
    // depths. Unlike null or a missing member, one wrong type refuses the whole answer.
    for (const char* text : {"", "not json", "[1,2]", R"({"user_id":5})",
                             R"({"internal_config":"x"})", R"({"compliance":{"tos":7}})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OpenResponse::Parse(text, "TEST"));
    }
}

TEST_F(OpenResponseTest, AdConfigListParameters) {
    struct Case {
        const char* parameters;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> def = {"2", "4", "8", "16"};
    // The fallback applies when the key is absent or its value is null. A present value is split
    // at commas with repeats kept, so "1,1,30" gives three entries; for a repeated key the first
    // entry wins.
    for (const Case& c : {
             Case{R"([])", def},
             Case{R"([{"key":"other","value":"1"}])", def},
             Case{R"([{"key":"retry_periods","value":"1,1,30"}])", {"1", "1", "30"}},
             Case{R"([{"key":"retry_periods","value":null}])", def},
             Case{R"([{"key":"retry_periods","value":""}])", {""}},
             Case{R"([{"key":"retry_periods","value":"5"},{"key":"retry_periods","value":"6"}])",
                  {"5"}},
         }) {
        SCOPED_TRACE(c.parameters);
        // Splices the case into a full answer, so [] becomes {"ad_config":{"parameters":[]}}.
        const auto parsed = OpenResponse::Parse(
            std::string(R"({"ad_config":{"parameters":)") + c.parameters + "}}", "TEST");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->ad_config.GetList("retry_periods", def), c.expected);
    }
}

}  // namespace
}  // namespace sdktest

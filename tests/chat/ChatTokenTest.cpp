/*
 * Checks the tokens built by JwtHelper::GenerateJwtToken: claim set and order, lifetime, encoding
 * and signature. The fixture sets engine::Clock before each test, because the expected iat is
 * worked out from that clock. Split cuts a token at its dots and decodes the middle part, so the
 * tests can compare both the raw segments and the claims text.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/JwtHelper.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/crypto/Crypto.h"

namespace {

using nlohmann::ordered_json;

const std::string kSecret = "test-secret";
const std::string kGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

struct Token {
    std::string header, claims, signature;
    std::string claimsText;
};

Token Split(const std::string& token) {
    // For "a.b.c" the dots are at 1 and 3, so the middle part is substr(2, 1), "b".
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    Token t{token.substr(0, first), token.substr(first + 1, second - first - 1),
            token.substr(second + 1), ""};
    // Claims that fail to decode become an empty text, which the JSON parser then rejects with an
    // exception.
    t.claimsText = engine::Crypto::FromBase64Url(t.claims).value_or("");
    return t;
}

class ChatTokenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::Set(engine::DateTime(2026, 12, 26, 10, 0, 0, engine::DateTimeKind::Utc));
    }
    // The clock is shared by the whole process, so a set time would leak into later tests.
    void TearDown() override { engine::Clock::UseSystem(); }
};

TEST_F(ChatTokenTest, ClaimsTable) {
    struct Case {
        const char* name;
        std::optional<std::string> socialId;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> four = {"sub", "iss", "iat", "exp"};
    std::vector<std::string> five = four;
    five.push_back("social_id");
    // An empty id must give the same four claims as no id. The quoted id tries to break out of its
    // string and add a second "sub".
    const std::vector<Case> cases = {
        {"none", std::nullopt, four},
        {"empty", std::string(), four},
        {"three_letters", std::string("abc"), five},
        {"with_a_quote", std::string(R"(ab"c","sub":"evil)"), five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = JwtHelper::GenerateJwtToken(kGuid, "game-1", kSecret, c.socialId);
        const Token t = Split(token);
        // ordered_json keeps the order of the text, so the key comparison below also checks the
        // order of the claims.
        const ordered_json claims = ordered_json::parse(t.claimsText);  // valid JSON in every case
        std::vector<std::string> keys;
        for (const auto& [key, value] : claims.items()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(claims.at("sub"), kGuid);
        EXPECT_EQ(claims.at("iss"), "game-1");
        // Guards the dereference: the "none" case holds no id.
        if (c.keys.size() == 5) {
            EXPECT_EQ(claims.at("social_id"), *c.socialId);
        }
        // 31104000 seconds are 360 days of 86400 seconds.
        EXPECT_EQ(claims.at("exp").get<std::int64_t>() - claims.at("iat").get<std::int64_t>(),
                  31104000);
        EXPECT_EQ(token.find_first_of("=+/"), std::string::npos);
        EXPECT_EQ(t.header, "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9");
        EXPECT_EQ(t.header.size(), 36u);
        // The signature covers the two encoded segments with their dot, not the decoded JSON.
        EXPECT_EQ(t.signature, engine::Crypto::Base64Url(
                                   engine::Crypto::HmacSha256(kSecret, t.header + "." + t.claims)));
    }
}

TEST_F(ChatTokenTest, PlainIdsAreWrittenAsTheyAre) {
    const Token t = Split(JwtHelper::GenerateJwtToken(kGuid, "game-1", kSecret, "abc"));
    // A tick is 100 ns, so 10,000,000 ticks make one second.
    const std::int64_t iat =
        (engine::Clock::UtcNow().Ticks() - engine::DateTime::UnixEpochTicks) / 10'000'000;
    EXPECT_EQ(t.claimsText, R"({"sub":")" + kGuid + R"(","iss":"game-1","iat":)" +
                                std::to_string(iat) + R"(,"exp":)" +
                                std::to_string(iat + 31104000) + R"(,"social_id":"abc"})");
}

TEST_F(ChatTokenTest, TheSameSecondAndInputsGiveTheSameToken) {
    const std::string a = JwtHelper::GenerateJwtToken("u", "g", kSecret, "s");
    const std::string b = JwtHelper::GenerateJwtToken("u", "g", kSecret, "s");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, JwtHelper::GenerateJwtToken("u", "g", "other-secret", "s"));
}

TEST_F(ChatTokenTest, DatesAfter2038KeepTheRightExpiry) {
    engine::Clock::Set(engine::DateTime(2040, 1, 1, 0, 0, 0, engine::DateTimeKind::Utc));
    const ordered_json claims =
        ordered_json::parse(Split(JwtHelper::GenerateJwtToken("u", "g", kSecret)).claimsText);
    // This is above 2147483647, the largest signed 32-bit value, so a narrower type would wrap.
    EXPECT_EQ(claims.at("iat").get<std::int64_t>(), 2208988800LL);
    EXPECT_EQ(claims.at("exp").get<std::int64_t>(), 2208988800LL + 31104000);
}

}  // namespace

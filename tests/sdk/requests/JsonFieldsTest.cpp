/*
 * Holds two helpers of sdkjson to what nlohmann::json does with the same text. Texts() supplies
 * the samples and both tests walk that one list, so a sample added there is checked for escaping
 * and for validity alike.
 */
#include "sdk/requests/JsonFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Texts that reach the escaper: record JSON, URLs, and whatever a file or a
// caller put in them, valid UTF-8 or not.
std::vector<std::string> Texts() {
    // The nul sample needs its explicit length of 10 (3 + 1 + 6 characters), because a plain
    // literal would end at the zero byte.
    std::vector<std::string> texts = {
        "",
        "plain",
        R"({"type":"level_start","level":3,"name":"a \"quoted\" \\ name"})",
        "http://127.0.0.1/v3/event?x=1&y=/path",
        "tab\tnew\nline\rfeed\fback\bspace",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f end",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x95",
        "lone \xc3 byte",
        "overlong \xc0\xaf slash",
        "surrogate \xed\xa0\x80 half",
        "past the end \xf4\x90\x80\x80",
        "cut short \xe2\x82",
    };
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    texts.push_back(every);
    std::string ascii;
    for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
    texts.push_back(ascii);
    return texts;
}

TEST(JsonFieldsTest, AppendStringWritesWhatNlohmannDumps) {
    for (const std::string& text : Texts()) {
        SCOPED_TRACE(
            nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        // Starting from a filled string shows that the helper appends and leaves earlier output in
        // place.
        std::string out = "prefix,";
        sdkjson::AppendString(out, text);
        EXPECT_EQ(out, "prefix," + sdkjson::Dump(nlohmann::json(text)));
    }
}

TEST(JsonFieldsTest, IsUtf8AcceptsExactlyWhatReadsBackUnchanged) {
    for (const std::string& text : Texts()) {
        const std::string dumped = sdkjson::Dump(nlohmann::json(text));
        // Invalid bytes do not survive the dump, so a changed text marks bad UTF-8.
        const bool unchanged = nlohmann::json::parse(dumped).get<std::string>() == text;
        EXPECT_EQ(sdkjson::IsUtf8(text), unchanged) << dumped;
    }
}

}  // namespace

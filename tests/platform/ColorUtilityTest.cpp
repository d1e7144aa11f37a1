/*
 * Checks reading colours from HTML-style text and writing them back as hex, including what happens
 * to the caller's colour when the text is refused.
 */
#include "platform/ColorUtility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::Color;
using engine::ColorUtility;

TEST(ColorUtilityTest, ParsesHexFormsAndNames) {
    struct Row {
        const char* text;
        std::optional<Color> expected;
    };
    const Color orange{1.0f, 136 / 255.0f, 0.0f, 1.0f};
    // The short forms double each digit: #F80 reads as FF 88 00, and hex 88 is 136. A fourth digit
    // is alpha. Wrong lengths, digits outside hex, a missing # and surrounding spaces are refused.
    const Row rows[] = {
        {"#FF8800", orange},
        {"#ff8800", orange},
        {"#F80", orange},
        {"#F808", Color{1.0f, 136 / 255.0f, 0.0f, 136 / 255.0f}},
        {"#f51d7e", Color{245 / 255.0f, 29 / 255.0f, 126 / 255.0f, 1.0f}},
        {"#00000080", Color{0, 0, 0, 128 / 255.0f}},
        {"red", Color::red()},
        {"Grey", Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"FF8800", std::nullopt},
        {" #FF8800", std::nullopt},
        {"#FF8800 ", std::nullopt},
        {"reddish", std::nullopt},
    };
    for (const Row& r : rows) {
        auto parsed = ColorUtility::ParseHtmlString(r.text);
        // Stops the test on a mismatch, so both values are known to exist when they are compared
        // below.
        ASSERT_EQ(parsed.has_value(), r.expected.has_value()) << '"' << r.text << '"';
        if (parsed) {
            EXPECT_TRUE(*parsed == *r.expected) << r.text;
        }
    }
}

TEST(ColorUtilityTest, ARefusedTextLeavesTheColourAlone) {
    Color color = Color::green();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString("#XYZ", color));
    EXPECT_TRUE(color == Color::green());
    EXPECT_TRUE(ColorUtility::TryParseHtmlString("#0000FF", color));
    EXPECT_TRUE(color == Color(0, 0, 1, 1));
}

TEST(ColorUtilityTest, WritesUpperCaseHexThatParsesBack) {
    const Color c{245 / 255.0f, 29 / 255.0f, 126 / 255.0f, 0.5f};
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(c), "F51D7E");
    // Alpha 0.5 is 127.5 of 255, which rounds to 128, hex 80.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(c), "F51D7E80");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({2.0f, -1.0f, 0.0f, 1.0f}), "FF0000FF") << "clamped";
    auto back = ColorUtility::ParseHtmlString("#" + ColorUtility::ToHtmlStringRGB(c));
    ASSERT_TRUE(back.has_value());
    // Green was a whole number of 255ths to begin with, so eight bits lose nothing beyond float
    // error.
    EXPECT_NEAR(back->g, c.g, 1e-6f);
}

}  // namespace

/*
 * Checks the URL helpers against tables of input and expected output: escaping and its reverse,
 * building a query, shortening a URL for the log, and splitting it into scheme, host, port and
 * target. The last test covers the history and log line that opening a URL leaves behind.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/net/OpenUrl.h"

namespace engine {
namespace {

TEST(UrlTest, PathSegmentsEscapeEverythingButUnreservedCharacters) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Escaping works byte by byte, so the two UTF-8 bytes of one accented letter give two escapes.
    // The slash is escaped too, so "team/1" remains one path segment.
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"team/1", "team%2F1"},
        {"a+b", "a%2Bb"},
        {"\xC3\xA9", "%C3%A9"},
        {"?#&=%", "%3F%23%26%3D%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Url::EscapePathSegment(c.text), c.escaped) << c.text;
        EXPECT_EQ(Url::Unescape(c.escaped), c.text) << c.escaped;
    }
}

TEST(UrlTest, QueryValuesUseFormEncoding) {
    // A space becomes a plus here, so a real plus must become %2B or the two could not be told
    // apart on the way back.
    EXPECT_EQ(Url::EscapeQueryValue("a b+c&d=e"), "a+b%2Bc%26d%3De");
    EXPECT_EQ(Url::Unescape("a+b%2Bc%26d%3De", /*plusAsSpace=*/true), "a b+c&d=e");
    EXPECT_EQ(Url::Unescape("a+b"), "a+b") << "a path keeps its plus";
    EXPECT_EQ(Url::BuildQuery({{"social_id", "p 1"}, {"token", "a&b"}}),
              "social_id=p+1&token=a%26b");
}

TEST(UrlTest, BrokenEscapesDoNotUnescape) {
    // A percent sign needs two hex digits after it. Anything else fails the whole text instead of
    // passing through unchanged.
    for (const char* text : {"%", "%4", "%zz", "a%2", "%G0"}) {
        EXPECT_EQ(Url::Unescape(text), std::nullopt) << text;
    }
}

TEST(UrlTest, LogFormsDropTheQueryFragmentAndCredentials) {
    struct Case {
        std::string url;
        std::string stripped;
        std::string forLog;
    };
    const Case cases[] = {
        {"wss://chat.host/chat_server/api/v1/ws/ts?social_id=p1&token=abc",
         "wss://chat.host/chat_server/api/v1/ws/ts", "wss://chat.host/chat_server/api/v1/ws/ts"},
        {"https://h/p#frag", "https://h/p", "https://h/p"},
        {"https://h/p", "https://h/p", "https://h/p"},
        {"https://user:pw@h:1/p?q=1", "https://user:pw@h:1/p", "https://h:1/p"},
        {"https://h/p@x", "https://h/p@x", "https://h/p@x"},
        {"https://u@h?x", "https://u@h", "https://h"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Url::StripQuery(c.url), c.stripped) << c.url;
        EXPECT_EQ(Url::ForLog(c.url), c.forLog) << c.url;
    }
}

TEST(UrlTest, ParsesWebAndSocketUrls) {
    struct Case {
        std::string url;
        std::string scheme;
        std::string host;
        int port;
        std::string target;
    };
    // The scheme is lowercased, a missing port follows the scheme, and a target without a path
    // gains a slash: "?x=1#frag" becomes "/?x=1". An IPv6 host loses its brackets.
    const Case cases[] = {
        {"wss://chat.host:8443/chat_server/api/v1/ws/ts?social_id=1", "wss", "chat.host", 8443,
         "/chat_server/api/v1/ws/ts?social_id=1"},
        {"ws://127.0.0.1/", "ws", "127.0.0.1", 80, "/"},
        {"HTTPS://api.host", "https", "api.host", 443, "/"},
        {"http://h?x=1#frag", "http", "h", 80, "/?x=1"},
        {"https://[::1]:9/x", "https", "::1", 9, "/x"},
        {"https://user:pw@h/x", "https", "h", 443, "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto parts = Url::Parse(c.url);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->target, c.target);
    }
    // Ports must be whole numbers from 1 to 65535, so 0, 99999 and "12a" fail. So do an empty host
    // and an unclosed bracket.
    for (const char* bad : {"ftp://h/", "file:///etc/hostname", "http://:80/", "http://h:0/",
                            "http://h:99999/", "http://h:12a/", "no url", "https://[::1/x"}) {
        EXPECT_FALSE(Url::Parse(bad)) << bad;
    }
}

TEST(OpenUrlTest, RecordsTheWholeUrlAndLogsItWithoutTheQuery) {
    // The history is shared by the whole process, so it is cleared on both sides of the test.
    OpenUrl::ClearHistory();
    LogCapture log;
    OpenUrl::Open("https://support.host/report?token=s3cr3t");
    EXPECT_EQ(OpenUrl::History(),
              std::vector<std::string>{"https://support.host/report?token=s3cr3t"});
    EXPECT_TRUE(log.Contains("Open URL: https://support.host/report"));
    EXPECT_FALSE(log.Contains("s3cr3t"));
    OpenUrl::ClearHistory();
    EXPECT_TRUE(OpenUrl::History().empty());
}

}  // namespace
}  // namespace engine

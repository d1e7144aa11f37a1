/*
 * Sends requests through GenericNetworkManager to a scripted backend and checks what goes on the
 * wire and which callback answers. A test scripts the answer of a route, starts the request as a
 * coroutine on a host component, then steps the engine until a callback has filled the shared
 * outcome. Tests that send several requests clear the outcome before each new one, because a field
 * left over from the last would end the wait at once.
 */
#include "sdk/GenericNetworkManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk/SdkTestSupport.h"
#include "sdk/Utils.h"
#include "sdk/requests/RequestRecords.h"

namespace sdktest {
namespace {

// Empty component that gives the coroutines an owner; destroying its game object is how a test
// stops them.
class Host : public engine::Component {};

// Holds what the callbacks delivered. Each field is optional, so a set field proves that its
// callback ran, even when it carries 0 or an empty text.
struct Outcome {
    std::optional<GenericResponse<NewUserResponse>> response;
    std::optional<std::string> error;
    std::optional<long> success;
    // A timeout and a lost connection both lack a usable HTTP status; the offline flag tells them
    // apart, being false for the timeout and true for the lost connection.
    struct Failure {
        long status;
        bool offline;
        std::string text;
    };
    std::optional<Failure> failure;
    std::optional<engine::WebResponse> failedResponse;

    // True as soon as one callback has run, whichever it was, so a test must still assert on the
    // field it expects.
    bool Done() const { return response || error || success || failure || failedResponse; }
};

class GenericNetworkManagerTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        host = engine::GameObject::Create("Host")->AddComponent<Host>();
    }

    // Built with the same secret that the tests use to work out the expected signature.
    GenericNetworkManager<NewUserResponse> manager{kGameId, kSecret};
    Host* host = nullptr;
    Outcome outcome;

    // An absent body and an empty one are different requests: std::nullopt sends a GET, an empty
    // string still a POST. Without a timeout argument none is passed on to the manager.
    void PostWithResponse(const std::optional<std::string>& body,
                          std::optional<double> timeout = {}, bool isPut = false) {
        host->StartCoroutine(manager.PostWithResponse(
            backend.server.Url("/r"), body,
            [this](const GenericResponse<NewUserResponse>& r) { outcome.response = r; },
            [this](const std::string& e) { outcome.error = e; }, timeout, isPut));
    }

    void PostWithoutResponse(std::optional<double> timeout = {}) {
        host->StartCoroutine(manager.PostWithoutResponse(
            backend.server.Url("/r"), std::string("{}"),
            [this](long status) { outcome.success = status; },
            [this](long status, bool offline, const std::string& text) {
                outcome.failure = Outcome::Failure{status, offline, text};
            },
            timeout));
    }

    // A fatal assertion in a helper leaves only the helper, not the test that called it. Callers
    // therefore assert that their field is set before they dereference it.
    void WaitForOutcome() {
        ASSERT_TRUE(StepUntil([this] { return outcome.Done(); }, 600));
    }
};

TEST_F(GenericNetworkManagerTest, RequestsAreSignedAndCarryTheFixedHeaders) {
    struct Case {
        const char* name;
        std::optional<std::string> body;
        bool isPut;
        const char* method;
    };
    // The last body holds a two-byte UTF-8 character, so a signature or length taken over
    // characters instead of bytes would not match.
    const std::vector<Case> cases = {
        {"json body", std::string(R"({"a":1})"), false, "POST"},
        {"empty body", std::string(), false, "POST"},
        {"no body", std::nullopt, false, "GET"},
        {"put", std::string(R"({"b":2})"), true, "PUT"},
        {"utf-8 body", std::string("{\"name\":\"Caf\xC3\xA9\"}"), false, "POST"},
    };
    backend.Route("/r", test::ScriptedResponse::Ok("{}"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        // The server keeps its requests from case to case, so each case is measured against the
        // count before it. Exactly one more must arrive, which also catches a request sent twice.
        const std::size_t before = backend.server.RequestCount();
        PostWithResponse(c.body, std::nullopt, c.isPut);
        WaitForOutcome();
        ASSERT_TRUE(outcome.response) << outcome.error.value_or("");
        const auto requests = backend.server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const test::RecordedRequest& r = requests.back();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.body, c.body.value_or(""));
        // The expected value is computed here straight from the bytes of the body. A request
        // without a body is signed as the empty text, so the GET carries a signature too.
        EXPECT_EQ(r.Header("Authorization"),
                  engine::Crypto::HmacSha256Hex(kSecret, c.body.value_or("")));
        EXPECT_EQ(r.Header("GameID"), kGameId);
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("Content-Encoding"), "gzip");
    }
    EXPECT_EQ(backend.badSignatures, 0);
}

TEST_F(GenericNetworkManagerTest, SignatureFollowsEveryByteOfTheBody) {
    // The signature must be repeatable and must change with a single digit of the body (10 to 11)
    // or with another key; kGameId merely serves as a different key here.
    const std::string a = Utils::SignString(R"({"amount":10})", kSecret);
    EXPECT_EQ(a, Utils::SignString(R"({"amount":10})", kSecret));
    EXPECT_NE(a, Utils::SignString(R"({"amount":11})", kSecret));
    EXPECT_NE(a, Utils::SignString(R"({"amount":10})", kGameId));
    // SHA-256 gives 32 bytes, written as two lower-case hex digits each, hence 64 characters.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(GenericNetworkManagerTest, PostWithResponseOutcomes) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        std::optional<double> timeout;
        std::optional<long> code;  // a response with this code, else an error
        std::optional<std::string> userId;
        // Part of the expected error text; left empty in the cases that expect a response.
        std::string error;
    };
    // A 204 is still a response, only without data. Text that is no JSON, and valid JSON whose
    // user_id is a number, both end in the error callback although the status was 200.
    const std::vector<Case> cases = {
        {"ok with data", test::ScriptedResponse::Ok(R"({"user_id":"u1"})"), {}, 200, "u1", ""},
        {"no content", test::ScriptedResponse::Status(204), {}, 204, std::nullopt, ""},
        {"server error", test::ScriptedResponse::Status(500, "boom"), {}, {}, {}, "Request Error"},
        {"dropped", test::ScriptedResponse::DropConnection(), {}, {}, {}, "Request Error"},
        {"not json", test::ScriptedResponse::Ok("<html>"), {}, {}, {}, "parse"},
        {"wrong type", test::ScriptedResponse::Ok(R"({"user_id":5})"), {}, {}, {}, "type"},
        {"too slow", test::ScriptedResponse::NeverAnswer(), 2.0, {}, {}, "Request timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        backend.Route("/r", c.answer);
        const double start = engine::Time::time;
        PostWithResponse(std::string("{}"), c.timeout);
        // 200 frames of 1/60 s make about 3.3 s of engine time, enough to pass the 2 s limit,
        // which falls near frame 120. The bound keeps a timeout that never fires from hanging the
        // test.
        if (c.timeout) {
            // No answer is coming: only engine time ends the wait.
            for (int i = 0; i < 200 && !outcome.Done(); ++i) Engine().Step(1.0f / 60.0f);
            ASSERT_TRUE(outcome.Done());
            // The timeout must not fire early: more engine time than the limit has to have passed.
            EXPECT_GT(engine::Time::time - start, *c.timeout);
        } else {
            WaitForOutcome();
        }
        if (c.code) {
            ASSERT_TRUE(outcome.response) << outcome.error.value_or("");
            EXPECT_EQ(outcome.response->responseCode, *c.code);
            EXPECT_FALSE(outcome.response->isHttpError);
            // Data must be absent exactly where no user id is expected, as for the 204; this also
            // tells whether the dereference below has something to read.
            EXPECT_EQ(outcome.response->data.has_value(), c.userId.has_value());
            if (c.userId) {
                EXPECT_EQ(outcome.response->data->user_id, *c.userId);
            }
        } else {
            ASSERT_TRUE(outcome.error);
            // Matches a part of the text, as the rest may carry details of the failure.
            EXPECT_NE(outcome.error->find(c.error), std::string::npos) << *outcome.error;
        }
    }
}

TEST_F(GenericNetworkManagerTest, PostWithoutResponseOnlyCountsA200AsSuccess) {
    struct Case {
        const char* name;
        test::ScriptedResponse answer;
        std::optional<double> timeout;
        std::optional<Outcome::Failure> failure;  // none: success
    };
    // A 204 lands in the failure callback with its own status and an empty text, unlike in
    // PostWithResponse, which treats it as a response. A 500 passes its body on as the text, and a
    // timeout reports status 0 without claiming to be offline.
    const std::vector<Case> cases = {
        {"ok", test::ScriptedResponse::Ok("{}"), {}, std::nullopt},
        {"no content", test::ScriptedResponse::Status(204), {}, Outcome::Failure{204, false, ""}},
        {"server error",
         test::ScriptedResponse::Status(500, "boom"),
         {},
         Outcome::Failure{500, false, "boom"}},
        {"too slow", test::ScriptedResponse::NeverAnswer(), 2.0,
         Outcome::Failure{0, false, "Request timed out."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome = {};
        backend.Route("/r", c.answer);
        PostWithoutResponse(c.timeout);
        if (c.timeout) {
            for (int i = 0; i < 200 && !outcome.Done(); ++i) Engine().Step(1.0f / 60.0f);
        } else {
            WaitForOutcome();
        }
        if (!c.failure) {
            // Comparing the optional itself also fails when it is empty, so no separate check is
            // needed.
            EXPECT_EQ(outcome.success, 200);
            continue;
        }
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->status, c.failure->status);
        EXPECT_EQ(outcome.failure->offline, c.failure->offline);
        EXPECT_EQ(outcome.failure->text, c.failure->text);
    }
}

// A connection cut by the server counts as offline, while the timeout in the test above does not.
// The text comes from the transport, so it is only required to be non-empty.
TEST_F(GenericNetworkManagerTest, DroppedConnectionIsReportedOffline) {
    backend.Route("/r", test::ScriptedResponse::DropConnection());
    PostWithoutResponse();
    WaitForOutcome();
    ASSERT_TRUE(outcome.failure);
    EXPECT_TRUE(outcome.failure->offline);
    EXPECT_FALSE(outcome.failure->text.empty());
}

TEST_F(GenericNetworkManagerTest, SocialFormHandsErrorStatusesOverWhole) {
    backend.Route("/r", test::ScriptedResponse::Status(404, R"({"message":"no team"})"));
    // The last callback receives the complete response of a failed status, so the caller can read
    // the message in its body.
    host->StartCoroutine(manager.PostWithResponseSocial(
        backend.server.Url("/r"), std::string("{}"),
        [this](const GenericResponse<NewUserResponse>& r) { outcome.response = r; },
        [this](const std::string& e) { outcome.error = e; }, 5, false,
        [this](const engine::WebResponse& r) { outcome.failedResponse = r; }));
    WaitForOutcome();
    ASSERT_TRUE(outcome.failedResponse);
    EXPECT_EQ(outcome.failedResponse->status, 404);
    EXPECT_EQ(outcome.failedResponse->body, R"({"message":"no team"})");

    outcome = {};
    // With the server stopped there is no HTTP response to hand over. The response and
    // failed-response callbacks are null, so the failure has to arrive through the error callback.
    backend.server.Stop();
    host->StartCoroutine(manager.PostWithResponseSocial(
        backend.server.Url("/r"), std::string("{}"), nullptr,
        [this](const std::string& e) { outcome.error = e; }, 5, false, nullptr));
    WaitForOutcome();
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.error->empty()) << "the transport's own text";
}

// A body longer than the log keeps is sent whole; its log line is cut.
TEST_F(GenericNetworkManagerTest, LongBodiesAreShortenedOnlyInTheLog) {
    TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
    // The body is 4010 bytes long: 8 before the padding, 4000 of padding and 2 after it. That is
    // well above the 1000 characters allowed for a log line below.
    const std::string body = "{\"pad\":\"" + std::string(4000, 'p') + "\"}";
    backend.Route("/r", test::ScriptedResponse::Ok(R"({"user_id":"u"})"));
    engine::LogCapture log;
    PostWithResponse(body);
    WaitForOutcome();
    EXPECT_EQ(backend.server.Requests().back().body, body);
    ASSERT_TRUE(log.Contains("<WEB_REQUEST> BODY:{\"pad\""));
    // Checks all captured lines, not just the one with the body, and makes sure the signature is
    // in none of them. A missing Authorization header would fail as well, since searching for an
    // empty text finds it at position 0.
    for (const auto& line : log.Lines()) {
        EXPECT_LT(line.text.size(), 1000u);
        EXPECT_EQ(line.text.find(backend.server.Requests().back().Header("Authorization")),
                  std::string::npos);
    }
}

TEST_F(GenericNetworkManagerTest, StoppedRoutineAbortsItsRequest) {
    backend.Route("/r", test::ScriptedResponse::NeverAnswer());
    PostWithResponse(std::string("{}"));
    // The request must have reached the server before the host is destroyed; otherwise the test
    // could pass without aborting anything in flight.
    ASSERT_TRUE(backend.server.WaitForRequests(1));
    EXPECT_EQ(engine::WebRequest::InFlight(), 1u);
    engine::Destroy(host->gameObject);
    Engine().Step(1.0f / 60.0f);
    Engine().Step(1.0f / 60.0f);
    // The abort may finish after the frames above, so the main thread is given up to 100 short
    // waits for the count to reach zero.
    for (int i = 0; i < 100 && engine::WebRequest::InFlight() > 0; ++i)
        engine::MainThread::WaitForWork(0.05);
    EXPECT_EQ(engine::WebRequest::InFlight(), 0u);
    EXPECT_FALSE(outcome.Done()) << "nobody is left to call back";
}

// Settings that name no backend leave bare paths: they fail as a device
// without network would, on a later frame, and nothing goes on the wire.
TEST_F(GenericNetworkManagerTest, WithoutABackendRequestsFailAsOffline) {
    host->StartCoroutine(manager.PostWithoutResponse(
        "/v3/event", std::string("{}"), [this](long status) { outcome.success = status; },
        [this](long status, bool offline, const std::string& text) {
            outcome.failure = Outcome::Failure{status, offline, text};
        }));
    EXPECT_FALSE(outcome.Done()) << "never from inside the caller";
    WaitForOutcome();
    ASSERT_TRUE(outcome.failure);
    // Status 0 stands for no HTTP answer at all.
    EXPECT_EQ(outcome.failure->status, 0);
    EXPECT_TRUE(outcome.failure->offline);
    EXPECT_EQ(outcome.failure->text, "No backend configured");

    outcome = {};
    host->StartCoroutine(manager.PostWithResponse(
        "/v3/open", std::string("{}"),
        [this](const GenericResponse<NewUserResponse>& r) { outcome.response = r; },
        [this](const std::string& e) { outcome.error = e; }));
    WaitForOutcome();
    ASSERT_TRUE(outcome.error);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(outcome.error->rfind("Request Error", 0), 0u) << *outcome.error;
    EXPECT_TRUE(backend.server.Requests().empty());
    EXPECT_EQ(engine::WebRequest::InFlight(), 0u);
}

}  // namespace
}  // namespace sdktest

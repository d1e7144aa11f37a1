/*
 * Sends real HTTP requests to loopback servers and checks both ends: what the server recorded and
 * what the caller got back. A transfer runs away from the test's thread, and its completion is
 * posted to the main-thread queue, so nothing is delivered until a test drains that queue. Most
 * tests go through Send, which pumps the queue until the response is there. Others hold the handle
 * or a task to look at the time between sending and completion, at aborts and at shutdown.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/async/TaskScheduler.h"
#include "support/HangDeadline.h"
#include "support/LoopbackHttpServer.h"

namespace engine {
namespace {

using test::LoopbackHttpServer;
using test::RecordedRequest;
using test::ScriptedResponse;

// Runs the main-thread hand-off until `done` holds, blocking between posts;
// false only for a hang.
bool PumpUntil(const std::function<bool()>& done, double seconds = test::kHangSeconds) {
    // The deadline is fixed once, so a stream of unrelated posts cannot keep extending the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // A wait that ends without work goes back to the time check. After a drain the condition
        // is tested again before blocking, because the drained work may have met it and no further
        // post may come.
        if (MainThread::WaitForWork(left)) MainThread::Drain();
    }
    return true;
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The completions are delivered on the thread marked here, so it must be the one that
        // drains. Draining at once discards nothing silently: work left by earlier code runs
        // before the test starts.
        MainThread::MarkCurrent();
        MainThread::Drain();
    }
    void TearDown() override {
        // Requests are shut down before the drain, so that none can still end and post work after
        // the queue has been emptied. The server is a member and is destroyed only after this
        // method, so it outlives the requests sent to it.
        WebRequest::Shutdown();
        MainThread::Drain();
        TaskScheduler::Reset();
    }

    // Sends and waits for the completion on this (the main) thread.
    WebResponse Send(const WebRequest& request) {
        std::optional<WebResponse> result;
        // The callback writes to a local by reference, so the function has to stay here until the
        // completion has run.
        request.Send([&](WebResponse r) {
            EXPECT_TRUE(MainThread::IsCurrent());
            result = std::move(r);
        });
        // A fatal assertion cannot be used in a function that returns a value, so a hang is noted
        // as a failure and the caller gets a default response.
        EXPECT_TRUE(PumpUntil([&] { return result.has_value(); })) << "no completion";
        return result.value_or(WebResponse{});
    }

    LoopbackHttpServer server;
};

TEST_F(WebRequestTest, APostWithHeadersArrivesByteExact) {
    // Binary-safe and not decoded on the way, although it claims gzip.
    std::string body = std::string("{\"a\":\"\xC3\xA9\"}\r\n", 13) + std::string(1, '\0') + "tail";
    // The count of 13 takes in the literal's own terminator, so the body is 18 bytes with two zero
    // bytes before "tail". Code that stopped at a zero byte would send only 12.
    auto request = WebRequest::Post(server.Url("/v3/event"), body);
    request.SetHeader("Content-Type", "application/json");
    request.SetHeader("Content-Encoding", "gzip");
    request.SetHeader("Authorization", "0123abcd");
    request.SetHeader("GameID", "game-1");
    request.SetHeader("X-Empty", "");

    auto response = Send(request);
    ASSERT_EQ(response.error, WebError::None) << response.errorMessage;
    ASSERT_EQ(server.RequestCount(), 1u);
    RecordedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/v3/event");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.Header("Content-Type"), "application/json");
    EXPECT_EQ(got.Header("Content-Encoding"), "gzip");
    EXPECT_EQ(got.Header("Authorization"), "0123abcd");
    EXPECT_EQ(got.Header("GameID"), "game-1");
    // libcurl takes a name followed by a bare colon as an order to remove the header, so an empty
    // value has to be passed in a special form to arrive at all.
    EXPECT_TRUE(got.HasHeader("X-Empty"));
    EXPECT_EQ(got.Header("Content-Length"), std::to_string(body.size()));
    // libcurl can add "Expect: 100-continue" to an upload by itself, which makes the client wait
    // for an interim answer before it sends the body.
    EXPECT_FALSE(got.HasHeader("Expect"));

    std::vector<std::string> order;
    // Only the relative order of the four named headers is compared. Headers that the client adds
    // by itself, such as Host, may stand anywhere between them.
    for (const auto& [name, value] : got.headers) {
        for (const char* wanted : {"Content-Type", "Content-Encoding", "Authorization", "GameID"}) {
            if (name == wanted) order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "Content-Encoding", "Authorization",
                                               "GameID"}));
}

TEST_F(WebRequestTest, MethodsAndBodiesGoOutAsAsked) {
    struct Case {
        WebRequest request;
        std::string method;
        std::string body;
        bool hasLength;
    };
    // An empty POST still has to announce a length of zero, while a GET has no length header at
    // all.
    std::vector<Case> cases = {
        {WebRequest::Get(server.Url("/get?x=1")), "GET", "", false},
        {WebRequest::Put(server.Url("/put"), "{\"v\":2}"), "PUT", "{\"v\":2}", true},
        {WebRequest::Post(server.Url("/empty"), ""), "POST", "", true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].method);
        auto response = Send(cases[i].request);
        ASSERT_EQ(response.error, WebError::None) << response.errorMessage;
        // The server keeps its records from one case to the next, so the request of case i is at
        // index i only if each case sent exactly one.
        ASSERT_EQ(server.RequestCount(), i + 1);
        auto got = server.Requests()[i];
        EXPECT_EQ(got.method, cases[i].method);
        EXPECT_EQ(got.body, cases[i].body);
        EXPECT_EQ(got.HasHeader("Content-Length"), cases[i].hasLength);
        // libcurl labels a POST body as a web form unless told otherwise, so that default has to
        // be suppressed.
        EXPECT_FALSE(got.HasHeader("Content-Type")) << "no content type was asked for";
    }
    EXPECT_EQ(server.Requests()[0].query, "x=1");
}

TEST_F(WebRequestTest, TheAnswerArrivesWithStatusHeadersAndBodyOnTheMainThreadAtTheDrain) {
    auto answer = ScriptedResponse::Ok("{\"ok\":true}");
    answer.status = 201;
    answer.headers.emplace_back("X-Request-Id", "r-7");
    server.Enqueue(answer);

    std::optional<WebResponse> result;
    std::thread::id deliveredOn;
    WebRequest::Get(server.Url("/open")).Send([&](WebResponse r) {
        deliveredOn = std::this_thread::get_id();
        result = std::move(r);
    });
    // This waits for the server to receive the request but does not drain, so a completion seen on
    // the next line would have bypassed the queue.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(result) << "delivered outside the drain";
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(result->status, 201);
    EXPECT_EQ(result->error, WebError::None);
    EXPECT_EQ(result->body, "{\"ok\":true}");
    // The server sent "X-Request-Id", so this lookup also shows that header names are matched
    // without regard to case.
    EXPECT_EQ(result->Header("x-request-id"), "r-7");
    EXPECT_EQ(result->Header("content-type"), "application/json");
}

TEST_F(WebRequestTest, FailuresHaveTheKindCallersTellApart) {
    auto badGzip = ScriptedResponse::Ok("definitely not gzip");
    badGzip.headers.emplace_back("Content-Encoding", "gzip");
    struct Case {
        const char* name;
        ScriptedResponse answer;
        WebError error;
        long status;
        std::string message;
        std::string body;
    };
    // An HTTP error keeps its status and body and takes its message from the status line. A
    // dropped connection has status 0, as no answer came. A truncated body is also a connection
    // error, but with status 200, since the headers had arrived. A body that is not the gzip it
    // claims to be is a data error.
    const Case cases[] = {
        {"server error", ScriptedResponse::Status(500, "{\"error_code\":1}"), WebError::Protocol,
         500, "HTTP/1.1 500 Internal Server Error", "{\"error_code\":1}"},
        {"not found", ScriptedResponse::Status(404), WebError::Protocol, 404,
         "HTTP/1.1 404 Not Found", ""},
        {"no content is no failure", ScriptedResponse::Status(204), WebError::None, 204, "", ""},
        {"dropped connection", ScriptedResponse::DropConnection(), WebError::Connection, 0, "", ""},
        {"truncated body", ScriptedResponse::TruncatedBody(std::string(1000, 'x')),
         WebError::Connection, 200, "", ""},
        {"undecodable body", badGzip, WebError::DataProcessing, 200, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server each time: curl retries a request once when a reused
        // connection is dropped, which would blur the dropped-connection case.
        LoopbackHttpServer fresh;
        fresh.Enqueue(c.answer);
        auto response = Send(WebRequest::Post(fresh.Url("/v3/event"), "{}"));
        EXPECT_EQ(response.error, c.error)
            << ToString(response.error) << ": " << response.errorMessage;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.IsSuccess(), c.error == WebError::None);
        // An empty expected message or body means that the case does not pin it down, not that it
        // must be empty.
        if (!c.message.empty()) {
            EXPECT_EQ(response.errorMessage, c.message);
        }
        if (c.error != WebError::None) {
            EXPECT_FALSE(response.errorMessage.empty());
        }
        if (!c.body.empty()) {
            EXPECT_EQ(response.body, c.body);
        }
    }
}

TEST_F(WebRequestTest, ARefusedConnectionIsAConnectionError) {
    std::string url;
    {
        // The server lives only in this block. Its address is kept, and once it is gone nothing
        // listens there, so the connection is refused.
        LoopbackHttpServer closed;
        url = closed.Url("/health_check");
    }
    auto response = Send(WebRequest::Get(url));
    EXPECT_EQ(response.error, WebError::Connection);
    EXPECT_EQ(response.status, 0);
}

TEST_F(WebRequestTest, AServerThatNeverAnswersHitsTheTimeOut) {
    struct Case {
        const char* name;
        double timeout;
        double ceiling;
    };
    // A time-out of 0 means that the caller set none, and the ceiling applies instead. In both
    // rows the limit that should act is 0.3 seconds.
    const Case cases[] = {
        {"caller's time-out", 0.3, 300.0},
        {"ceiling when the caller set none", 0.0, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Enqueue(ScriptedResponse::NeverAnswer());
        auto request = WebRequest::Get(server.Url("/slow"));
        request.timeoutSeconds = c.timeout;
        request.ceilingSeconds = c.ceiling;
        auto started = std::chrono::steady_clock::now();
        auto response = Send(request);
        double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(response.error, WebError::Connection);
        EXPECT_EQ(response.errorMessage, "Request timeout");
        // The bound is loose so that a busy machine passes, yet far below the 300-second ceiling
        // of the first row, so it still shows which limit acted.
        EXPECT_LT(took, 5.0);
    }
}

TEST_F(WebRequestTest, ASlowAnswerWithinTheTimeOutSucceeds) {
    auto slow = ScriptedResponse::Ok("late");
    slow.delaySeconds = 0.1;
    server.Enqueue(slow);
    auto request = WebRequest::Get(server.Url("/slow"));
    request.timeoutSeconds = 10.0;
    auto response = Send(request);
    EXPECT_EQ(response.error, WebError::None);
    EXPECT_EQ(response.body, "late");
}

TEST_F(WebRequestTest, CompletionsArriveInTheOrderRequestsFinish) {
    auto slow = ScriptedResponse::Ok("slow");
    slow.delaySeconds = 0.3;
    // Routes tie each answer to its path, whereas a queue would tie it to the order of arrival.
    server.Route("GET", "/slow", slow);
    server.Route("GET", "/fast", ScriptedResponse::Ok("fast"));
    std::vector<std::string> order;
    WebRequest::Get(server.Url("/slow")).Send([&](WebResponse r) { order.push_back(r.body); });
    // The second request goes out only once the first has reached the server. Without this wait
    // "fast" could come first merely because it was sent first.
    ASSERT_TRUE(server.WaitForRequests(1));
    WebRequest::Get(server.Url("/fast")).Send([&](WebResponse r) { order.push_back(r.body); });
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(WebRequestTest, AbortEndsARequestInFlightWithAConnectionError) {
    server.Enqueue(ScriptedResponse::NeverAnswer());
    std::optional<WebResponse> result;
    auto handle =
        WebRequest::Get(server.Url("/hang")).Send([&](WebResponse r) { result = std::move(r); });
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(handle.IsDone());
    // An abort does not skip the callback: the completion still arrives through the queue, so code
    // waiting for it is not left hanging.
    handle.Abort();
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error, WebError::Connection);
    EXPECT_EQ(result->errorMessage, "Request aborted");
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    handle.Abort();  // after the end: nothing happens
}

TEST_F(WebRequestTest, ErrorsNeverShowTheQuery) {
    std::string refused;
    {
        LoopbackHttpServer closed;
        refused = closed.Url("/chat?token=s3cr3t-token");
    }
    // The three URLs fail in different ways: a refused connection, a port that is not a number and
    // a scheme that is not supported. Each carries the token, because each failure may build its
    // message from the URL.
    const std::string urls[] = {
        refused,
        "http://127.0.0.1:notaport/x?token=s3cr3t-token",
        "ftp://127.0.0.1/x?token=s3cr3t-token",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto response = Send(WebRequest::Get(url));
        EXPECT_NE(response.error, WebError::None);
        EXPECT_EQ(response.errorMessage.find("s3cr3t"), std::string::npos) << response.errorMessage;
    }
}

// Only http and https, so a URL from remote data cannot read local files.
TEST_F(WebRequestTest, RequestsThatCannotBeBuiltNeverLeaveAndAreDataProcessingErrors) {
    auto injected = WebRequest::Get(server.Url("/x"));
    // The line break would end this header and start a second one in the request.
    injected.SetHeader("Authorization", "Bearer a\r\nX-Injected: 1");
    auto badMethod = WebRequest::Get(server.Url("/x"));
    // The same trick in the method would replace the request line with one for another path.
    badMethod.method = "GET /other HTTP/1.1\r\n";
    const WebRequest cases[] = {
        injected,
        badMethod,
        WebRequest::Get("file:///etc/hostname"),
        WebRequest::Get("not a url"),
    };
    for (const auto& request : cases) {
        auto response = Send(request);
        EXPECT_EQ(response.error, WebError::DataProcessing) << response.errorMessage;
    }
    // The first two requests point at a live server, so a count of zero shows that they were
    // refused before anything was sent.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// An offline build has no backend address: such a request fails at the
// very next drain, never later, so a headless run meets the failure in the
// same frame on any host.
TEST_F(WebRequestTest, ARequestWithNoUsableAddressFailsAtTheNextDrain) {
    for (const char* url : {"", "file:///etc/hostname", "not a url"}) {
        SCOPED_TRACE(url);
        std::optional<WebResponse> result;
        const WebRequestHandle handle =
            WebRequest::Get(url).Send([&](WebResponse r) { result = std::move(r); });
        EXPECT_FALSE(result) << "not from inside Send";
        // The request is never counted as in flight, because no transfer is started for it.
        EXPECT_EQ(WebRequest::InFlight(), 0u);
        // A single drain without any waiting: the failure must already be in the queue when Send
        // returns. PumpUntil would hide a late post.
        MainThread::Drain();
        ASSERT_TRUE(result);
        EXPECT_TRUE(handle.IsDone());
        EXPECT_EQ(result->error, WebError::DataProcessing);
        EXPECT_NE(result->errorMessage.find("Unsupported or malformed URL"), std::string::npos)
            << result->errorMessage;
    }
}

TEST_F(WebRequestTest, TlsCertificatesAreVerified) {
    LoopbackHttpServer tls(LoopbackHttpServer::Options{.tls = true});
    tls.SetDefault(ScriptedResponse::Ok("secure"));

    // This request does not name the server's certificate as trusted, so the TLS handshake has to
    // fail.
    auto untrusted = Send(WebRequest::Get(tls.Url("/v3/open")));
    EXPECT_EQ(untrusted.error, WebError::Connection) << "a self-signed certificate was accepted";

    auto request = WebRequest::Get(tls.Url("/v3/open"));
    // The certificate is set on this request alone, and the earlier one shows what happens without
    // it.
    request.trustedCertificatesPem = tls.CertificatePem();
    auto trusted = Send(request);
    EXPECT_EQ(trusted.error, WebError::None) << trusted.errorMessage;
    EXPECT_EQ(trusted.body, "secure");
    // The failed handshake comes before any HTTP is sent, so the server has recorded only the
    // trusted request.
    EXPECT_EQ(tls.RequestCount(), 1u) << "the untrusted request must not get through";
}

TEST_F(WebRequestTest, ATextureDownloadReportsTheImageOrADataProcessingError) {
    // A PNG signature and header chunk for a 3 x 2 image.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x06\0\0\0", 29);
    server.Route("GET", "/icon.png", ScriptedResponse::Ok(png, "image/png"));
    server.Route("GET", "/page.html", ScriptedResponse::Ok("<html>", "text/html"));

    auto image = Send(WebRequest::GetTexture(server.Url("/icon.png")));
    ASSERT_EQ(image.error, WebError::None) << image.errorMessage;
    ASSERT_TRUE(image.texture);
    EXPECT_EQ(image.texture->width, 3);
    EXPECT_EQ(image.texture->height, 2);
    EXPECT_EQ(image.texture->format, "png");
    EXPECT_EQ(image.body, png);

    // The transfer itself succeeds here, and the error comes from the body, which is not an image.
    auto notImage = Send(WebRequest::GetTexture(server.Url("/page.html")));
    EXPECT_EQ(notImage.error, WebError::DataProcessing);
    EXPECT_FALSE(notImage.texture);
}

TEST_F(WebRequestTest, SendAsyncDeliversTheResponseToAwaitingCode) {
    server.Enqueue(ScriptedResponse::Status(500, "nope"));
    // The address is a parameter, not a capture. Parameters are copied into the coroutine's frame,
    // but captures would live in the temporary lambda, which is destroyed at the end of this
    // statement while the coroutine is still suspended.
    auto task = [](std::string url) -> Task<std::string> {
        WebResponse r = co_await WebRequest::Post(url, "{}").SendAsync();
        co_return std::string(ToString(r.error)) + " " + std::to_string(r.status) + " " + r.body;
    }(server.Url("/v3/open"));
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    // An HTTP error does not throw into the awaiting code: it comes back as an ordinary response
    // with its status and body.
    EXPECT_EQ(task.Result(), "Protocol 500 nope");
}

TEST_F(WebRequestTest, CancelingSendAsyncAbortsTheRequestAndCancelsTheTask) {
    server.Enqueue(ScriptedResponse::NeverAnswer());
    CancellationTokenSource cts;
    auto task = WebRequest::Get(server.Url("/hang")).SendAsync(cts.Token());
    ASSERT_TRUE(server.WaitForRequests(1));
    cts.Cancel();
    // The task is canceled by the time Cancel returns, with no drain needed. The transfer may end
    // later, so the in-flight count is awaited separately.
    EXPECT_TRUE(task.IsCanceled());
    ASSERT_TRUE(PumpUntil([] { return WebRequest::InFlight() == 0; }));
}

// Sets a flag when it is destroyed. As a local of a coroutine it shows that the frame was freed,
// even if the code after the await never ran.
struct FreedProbe {
    bool* freed;
    ~FreedProbe() { *freed = true; }
};

TEST_F(WebRequestTest, ShutdownDropsRequestsInFlightAndFreesTheirAwaiters) {
    server.Enqueue(ScriptedResponse::NeverAnswer());
    bool freed = false;
    bool resumed = false;
    // The returned Task is discarded, so the test holds no handle to the suspended coroutine and
    // can follow it only through the two flags.
    [](std::string url, bool* freed, bool* resumed) -> Task<void> {
        FreedProbe probe{freed};
        co_await WebRequest::Get(url).SendAsync();
        *resumed = true;
    }(server.Url("/hang"), &freed, &resumed);
    ASSERT_TRUE(server.WaitForRequests(1));

    WebRequest::Shutdown();
    // Draining gives a wrongly posted resumption its chance to run, so that `resumed` staying
    // false means something.
    MainThread::Drain();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(WebRequest::InFlight(), 0u);

    // Shutdown is not final: the next send has to start the client again. The fixture depends on
    // this, as it shuts down after each test and the following test sends in the same process.
    server.Enqueue(ScriptedResponse::Ok("again"));
    EXPECT_EQ(Send(WebRequest::Get(server.Url("/again"))).body, "again")
        << "sending after a shutdown";
}

}  // namespace
}  // namespace engine

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request as it arrived: headers in arrival order with their names as sent,
// the body raw (never decoded, whatever Content-Encoding says; chunked
// transfer framing is removed).
struct RecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string query;  // without "?"
    HeaderList headers;
    std::string body;

    // The first value of the header (any case), or "" when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// What the server does with one request.
struct ScriptedResponse {
    enum class Action {
        Respond,   // send the answer
        Drop,      // close the connection without a byte of answer
        Hang,      // never answer; hold the connection until the client gives up
        Truncate,  // announce the whole body, send half of it, close
    };
    Action action = Action::Respond;
    int status = 200;
    HeaderList headers;  // sent as given; Content-Length is added
    std::string body;
    double delaySeconds = 0.0;  // waited (on a timer) before acting

    static ScriptedResponse Ok(std::string body, std::string contentType = "application/json");
    static ScriptedResponse Status(int status, std::string body = {});
    static ScriptedResponse DropConnection();
    static ScriptedResponse NeverAnswer();
    static ScriptedResponse TruncatedBody(std::string body);
};

// An in-process HTTP/1.1 server on 127.0.0.1 and a free port, on its own
// thread, for tests of code that talks to a backend. It records every request
// and answers from a route (method and path), else from the queue of scripted
// answers in order, else with the default (200, empty body). Keep-alive
// connections are served. With `tls`, it speaks HTTPS with a fresh
// self-signed certificate (CertificatePem) that clients must be told to trust.
class LoopbackHttpServer {
public:
    struct Options {
        bool tls = false;
    };

    LoopbackHttpServer();
    explicit LoopbackHttpServer(Options options);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>" (https with tls).
    std::string BaseUrl() const;
    // BaseUrl() + pathAndQuery (which starts with "/").
    std::string Url(std::string_view pathAndQuery) const;
    const std::string& CertificatePem() const;

    // Handlers run on the server's thread.
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;
    // `method` "" matches any method.
    void Route(std::string method, std::string path, Handler handler);
    void Route(std::string method, std::string path, ScriptedResponse response);
    void Enqueue(ScriptedResponse response);
    void SetDefault(ScriptedResponse response);

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    // Blocks (without polling) until `count` requests have arrived; false on time-out.
    bool WaitForRequests(std::size_t count, double timeoutSeconds = 5.0) const;
    // Connections accepted so far.
    std::size_t ConnectionCount() const;

    // Closes every connection and joins the thread; the destructor does it too.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace test

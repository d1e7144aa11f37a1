/*
 * Runs a scripted HTTP or HTTPS server on one I/O thread, using Boost.Asio and Beast. Accept makes
 * a Session for a new connection; the session reads a request, has Answer log it and choose a
 * response, acts on that response and, if the connection stays open, reads again. The pending
 * asynchronous operations own the session, while the server keeps only weak references for
 * shutdown. Test threads script answers and read the log through LoopbackHttpServer, meeting the
 * I/O thread at one mutex.
 */
#include "support/LoopbackHttpServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "support/LoopbackListener.h"

namespace test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative char, which a header byte
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Gives plain and TLS sessions, two instances of one template, a common type so that one list can
// hold both and Stop can close them.
struct SessionBase {
    virtual ~SessionBase() = default;
    virtual void Close() = 0;
};

}  // namespace

// An absent header and one sent with an empty value both give ""; HasHeader tells them apart.
std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (SameName(n, name)) return v;
    }
    return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (SameName(n, name)) return true;
    }
    return false;
}

ScriptedResponse ScriptedResponse::Ok(std::string body, std::string contentType) {
    ScriptedResponse r;
    r.body = std::move(body);
    // Passing an empty content type sends the answer without a Content-Type header.
    if (!contentType.empty()) r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

ScriptedResponse ScriptedResponse::Status(int status, std::string body) {
    ScriptedResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

ScriptedResponse ScriptedResponse::DropConnection() {
    ScriptedResponse r;
    r.action = Action::Drop;
    return r;
}

ScriptedResponse ScriptedResponse::NeverAnswer() {
    ScriptedResponse r;
    r.action = Action::Hang;
    return r;
}

ScriptedResponse ScriptedResponse::TruncatedBody(std::string body) {
    ScriptedResponse r;
    r.action = Action::Truncate;
    r.body = std::move(body);
    return r;
}

namespace {

// State shared by the public class and the sessions. Members that use `ioc` are declared after it,
// so they are destroyed before it.
struct ServerState {
    LoopbackHttpServer::Options options;
    net::io_context ioc;
    // Keeps ioc.run() from returning while no operation is pending; loopback::Stop resets it so
    // that the thread can end.
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    tcp::acceptor acceptor{ioc};
    std::unique_ptr<ssl::context> tls;
    std::string certificatePem;
    int port = 0;
    std::thread thread;

    // The request log, routes, queue and connection count are read and changed under this lock;
    // `arrived` is signalled when the log grows.
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<RecordedRequest> requests;
    struct RouteEntry {
        std::string method;
        std::string path;
        LoopbackHttpServer::Handler handler;
    };
    std::vector<RouteEntry> routes;
    std::deque<ScriptedResponse> queue;
    ScriptedResponse fallback;
    std::size_t connections = 0;
    bool stopped = false;

    // Weak, so this list never keeps a finished session alive; Accept prunes the expired entries.
    std::vector<std::weak_ptr<SessionBase>> sessions;  // server thread only

    void Accept();
    ScriptedResponse Answer(const RecordedRequest& request);
};

// One client connection. Each handler captures a shared_ptr to the session, so it lives as long as
// an operation is pending and is destroyed, closing its socket, once none is.
template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    template <class... Args>
    explicit Session(ServerState& server, Args&&... args)
        : server_(server), stream_(std::forward<Args>(args)...), timer_(server.ioc) {}

    void Start() {
        if constexpr (kTls) {
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->Close();
                                        self->Read();
                                    });
        } else {
            Read();
        }
    }

    // Closing the socket makes pending reads and writes complete with an error, which releases
    // their hold on the session. Errors are ignored because the socket may already be closed:
    // failing handlers call this again. Cancelling the timer keeps a delayed answer from being
    // sent.
    void Close() override {
        beast::error_code ec;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        timer_.cancel();
    }

private:
    void Read() {
        // A Beast parser handles a single message, so each request gets a new one. buffer_ is
        // kept, as it may already hold the start of the next request.
        parser_.emplace();
        // Raises Beast's default limit to 67,108,864 bytes. A larger body fails the read, so the
        // connection closes and the request is not recorded.
        parser_->body_limit(64 * 1024 * 1024);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->OnRead(ec);
                         });
    }

    void OnRead(beast::error_code ec) {
        // Also the normal end of a keep-alive connection: the client closing it arrives here as a
        // read error.
        if (ec) return Close();
        auto& req = parser_->get();
        RecordedRequest r;
        r.method = std::string(req.method_string());
        r.target = std::string(req.target());
        auto q = r.target.find('?');
        // "/a?b=1" gives path "/a" and query "b=1". Without a "?", q is npos and substr takes the
        // whole target.
        r.path = r.target.substr(0, q);
        if (q != std::string::npos) r.query = r.target.substr(q + 1);
        for (const auto& field : req) {
            r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        r.body = req.body();
        bool keepAlive = req.keep_alive();
        ScriptedResponse response = server_.Answer(r);
        if (response.delaySeconds > 0.0) {
            timer_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(response.delaySeconds)));
            // The response is captured by value because the local one is gone when the timer
            // fires. A cancelled timer reports an error, and then nothing is sent.
            timer_.async_wait(
                [self = this->shared_from_this(), response, keepAlive](beast::error_code ec) {
                    if (!ec) self->Act(response, keepAlive);
                });
        } else {
            Act(response, keepAlive);
        }
    }

    // Builds the answer as raw text instead of through Beast's serializer, so that a script can
    // send headers or a length that do not match the body.
    void Act(const ScriptedResponse& response, bool keepAlive) {
        using Action = ScriptedResponse::Action;
        if (response.action == Action::Drop) return Close();
        if (response.action == Action::Hang) return Hang();
        bool truncate = response.action == Action::Truncate;
        std::string reason(
            http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status))));
        std::string raw = "HTTP/1.1 " + std::to_string(response.status) + " " + reason + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : response.headers) {
            raw += name + ": " + value + "\r\n";
            // A scripted Content-Length replaces the computed one, so the two are never both sent.
            hasLength = hasLength || SameName(name, "Content-Length");
        }
        if (!hasLength) raw += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        // After half a body the client still expects the rest, so the connection cannot carry
        // another answer.
        bool close = truncate || !keepAlive;
        if (close) raw += "Connection: close\r\n";
        raw += "\r\n";
        // The length above counts the whole body: "abcdef" announces 6 and sends "abc". An odd
        // size rounds down, so 5 bytes send 2.
        raw += truncate ? response.body.substr(0, response.body.size() / 2) : response.body;
        // async_write does not copy its buffer, so the text must outlive this call; the session
        // holds it until the next answer replaces it.
        raw_ = std::make_shared<std::string>(std::move(raw));
        net::async_write(
            stream_, net::buffer(*raw_),
            [self = this->shared_from_this(), close](beast::error_code ec, std::size_t) {
                if (ec) return self->Close();
                if (close) return self->Finish();
                self->Read();
            });
    }

    // Ends the connection after an answer: TLS says goodbye first.
    void Finish() {
        if constexpr (kTls) {
            // The result is ignored, since the socket is closed either way. A truncated answer
            // takes this path too, so over TLS only the short body shows the cut.
            stream_.async_shutdown(
                [self = this->shared_from_this()](beast::error_code) { self->Close(); });
        } else {
            Close();
        }
    }

    // Holds the connection, reading until the client closes it.
    void Hang() {
        // The pending read is what keeps the session, and so the connection, alive. Bytes that
        // arrive are overwritten unread.
        stream_.async_read_some(net::buffer(&holdByte_, 1), [self = this->shared_from_this()](
                                                                beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->Hang();
        });
    }

    ServerState& server_;
    Stream stream_;
    net::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<std::string> raw_;
    char holdByte_ = 0;
};

}  // namespace

// Impl is a private nested type that the sessions above cannot name, so they work on its base,
// ServerState.
struct LoopbackHttpServer::Impl : ServerState {};

void ServerState::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor in Stop ends the accept loop here. Any other accept error ends it
        // too, as nothing starts it again.
        if (ec) return;
        {
            std::lock_guard lock(mutex);
            ++connections;
        }
        std::erase_if(sessions, [](const auto& w) { return w.expired(); });
        // The TLS context belongs to the server state and outlives the sessions built on it.
        if (tls) {
            auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                *this, std::move(socket), *tls);
            sessions.push_back(s);
            s->Start();
        } else {
            auto s = std::make_shared<Session<beast::tcp_stream>>(*this, std::move(socket));
            sessions.push_back(s);
            s->Start();
        }
        Accept();
    });
}

// Logs the request before choosing, so one that is then dropped or left hanging still counts. A
// matched route leaves the queue untouched.
ScriptedResponse ServerState::Answer(const RecordedRequest& request) {
    LoopbackHttpServer::Handler handler;
    ScriptedResponse chosen = fallback;
    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
        // The first match wins, so a later route for the same method and path has no effect. The
        // query takes no part: "/a?b=1" matches the route "/a".
        for (const auto& route : routes) {
            if ((route.method.empty() || route.method == request.method) &&
                route.path == request.path) {
                handler = route.handler;
                break;
            }
        }
        if (!handler && !queue.empty()) {
            chosen = std::move(queue.front());
            queue.pop_front();
        } else if (!handler) {
            chosen = fallback;
        }
    }
    // Waiters can wake before the answer is sent, so a counted request may still be unanswered.
    arrived.notify_all();
    // Called without the lock, so a handler may itself call Enqueue or Requests. While it runs,
    // every other connection waits, as there is one I/O thread.
    if (handler) {
        try {
            chosen = handler(request);
        } catch (const std::exception& e) {
            // An exception leaving here would escape ioc.run() and end the process; the test sees
            // a 500 carrying its text instead.
            chosen = ScriptedResponse::Status(500, e.what());
        }
    }
    return chosen;
}

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(Options options) : impl_(std::make_unique<Impl>()) {
    // Must come before Start, which reads options.tls to decide whether to create a certificate.
    impl_->options = options;
    loopback::Start(*impl_);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
}

void LoopbackHttpServer::Stop() {
    // The session list is used only on the I/O thread, so the closing runs there. The raw pointer
    // stays valid because Stop joins that thread before returning.
    loopback::Stop(*impl_, [impl = impl_.get()] {
        for (auto& weak : impl->sessions) {
            if (auto s = weak.lock()) s->Close();
        }
        impl->sessions.clear();
    });
}

int LoopbackHttpServer::Port() const {
    // Needs no lock: the port is set before the I/O thread starts and does not change afterwards.
    return impl_->port;
}

std::string LoopbackHttpServer::BaseUrl() const {
    return std::string(impl_->tls ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port);
}

std::string LoopbackHttpServer::Url(std::string_view pathAndQuery) const {
    return BaseUrl() + std::string(pathAndQuery);
}

const std::string& LoopbackHttpServer::CertificatePem() const {
    return impl_->certificatePem;
}

void LoopbackHttpServer::Route(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

void LoopbackHttpServer::Route(std::string method, std::string path, ScriptedResponse response) {
    // The handler returns a copy each time, so a routed response serves any number of requests,
    // while a queued one serves one.
    Route(std::move(method), std::move(path),
          [response](const RecordedRequest&) { return response; });
}

void LoopbackHttpServer::Enqueue(ScriptedResponse response) {
    std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back(std::move(response));
}

void LoopbackHttpServer::SetDefault(ScriptedResponse response) {
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(response);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, since the server thread may append to the log as soon as the lock is
    // released.
    return impl_->requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests.size();
}

bool LoopbackHttpServer::WaitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // The count runs from the server's start, not from this call: after 2 requests, pass 3 to wait
    // for the next. A count already reached returns true at once.
    return impl_->arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [&] { return impl_->requests.size() >= count; });
}

std::size_t LoopbackHttpServer::ConnectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

}  // namespace test

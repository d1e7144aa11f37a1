/*
 * Runs client WebSocket connections, with the public methods on the main thread and the network
 * work on one I/O thread per socket object. Connect numbers the attempt, creates a Session and
 * posts its Start; the session resolves, connects, does TLS for wss, upgrades, then reads in a
 * loop and writes from a queue. Results travel back as Events through MainThread to Dispatch,
 * which calls the handlers and settles the awaited tasks. State shared by both threads sits in
 * Shared under a mutex, where the connection number keeps an old session from changing the state
 * of a newer one.
 */
#include "platform/net/WebSocket.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/net/Url.h"

namespace engine {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// The negated test also catches NaN. Zero, negative and NaN inputs become one millisecond, so a
// time-out of 0 expires almost at once and does not mean "no limit".
std::chrono::steady_clock::duration Seconds(double seconds) {
    if (!(seconds > 0.0)) seconds = 0.001;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

// Accepts the characters HTTP allows in a header name. Empty names, spaces and colons are refused,
// since they would change how the header line is parsed.
bool IsToken(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) ||
              std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos))
            return false;
    }
    return true;
}

// CR or LF would let a value end its line and start another header. The explicit length 3 matters:
// without it the view would stop at the NUL and a NUL in the value would go unnoticed.
bool IsSafeValue(const std::string& s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

bool IsIpAddress(const std::string& host) {
    beast::error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

// Lets through 1000 to 1003, 1007 to 1014 and 3000 to 4999. The protocol reserves 1005, 1006 and
// 1015 for local reporting, so they may not appear in a close frame.
bool IsSendableCloseCode(int code) {
    if (code < 1000 || code > 4999) return false;
    return code != 1004 && code != 1005 && code != 1006 && code != 1015 &&
           (code < 1016 || code >= 3000);
}

// A close reason fits in 123 bytes; cut on a character boundary.
std::string FitCloseReason(std::string reason) {
    // A control frame carries at most 125 bytes, and the close code takes two of them.
    if (reason.size() <= 123) return reason;
    // Steps back while the first byte to be cut off is a UTF-8 continuation byte. If a three-byte
    // character fills bytes 122 to 124, n goes from 123 to 122 and the whole character is dropped.
    std::size_t n = 123;
    while (n > 0 && (static_cast<unsigned char>(reason[n]) & 0xC0) == 0x80) --n;
    reason.resize(n);
    return reason;
}

}  // namespace

const char* ToString(WebSocketState state) {
    switch (state) {
        case WebSocketState::None:
            return "None";
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::CloseSent:
            return "CloseSent";
        case WebSocketState::CloseReceived:
            return "CloseReceived";
        case WebSocketState::Closed:
            return "Closed";
        case WebSocketState::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

// Codes without a name here come back as digits, so 4000 gives "4000".
std::string WebSocketCloseStatusName(int code) {
    switch (code) {
        case 1000:
            return "NormalClosure";
        case 1001:
            return "EndpointUnavailable";
        case 1002:
            return "ProtocolError";
        case 1003:
            return "InvalidMessageType";
        case 1005:
            return "Empty";
        case 1007:
            return "InvalidPayloadData";
        case 1008:
            return "PolicyViolation";
        case 1009:
            return "MessageTooBig";
        case 1010:
            return "MandatoryExtension";
        case 1011:
            return "InternalServerError";
        default:
            return std::to_string(code);
    }
}

// One result on its way to Dispatch. The kind decides which fields count: text for ConnectFailed
// and SendDone, message for Message, close for Closed.
struct WebSocket::Event {
    enum class Kind { Opened, ConnectFailed, Message, SendDone, Closed };
    Kind kind = Kind::Opened;
    std::uint64_t connection = 0;
    // 0 marks a plain send that nobody awaits; otherwise it is the key into sendWaiters_.
    std::uint64_t send = 0;
    std::string text;  // error text; empty for a successful send
    WebSocketMessage message;
    WebSocketCloseInfo close;
};

// State both threads see, and the route back to the main thread.
struct WebSocket::Shared {
    // Guards state, current, closeCode and closeReason. It is mutable so that the const Get can
    // lock it.
    mutable std::mutex mutex;
    WebSocketState state = WebSocketState::None;
    // Number of the latest attempt; Advance and Abort ignore calls that carry another number.
    std::uint64_t current = 0;
    std::optional<int> closeCode;
    std::string closeReason;

    // Main thread only.
    WebSocket* owner = nullptr;
    // Events of connections up to this number are discarded on arrival. Connection numbers only
    // grow, so a later connection is not affected.
    std::uint64_t suppressedThrough = 0;

    WebSocketState Get() const {
        std::lock_guard lock(mutex);
        return state;
    }
    // Number, state and close details change under one lock. A late Advance from the previous
    // session therefore comes either before the reset, and is overwritten, or after it, and is
    // refused.
    void Begin(std::uint64_t connection) {
        std::lock_guard lock(mutex);
        current = connection;
        state = WebSocketState::Connecting;
        closeCode.reset();
        closeReason.clear();
    }
    // An I/O-side change: only for the current connection, never out of
    // Aborted, never back from Closed.
    void Advance(std::uint64_t connection, WebSocketState to,
                 const WebSocketCloseInfo* close = nullptr) {
        std::lock_guard lock(mutex);
        if (connection != current || state == WebSocketState::Aborted ||
            state == WebSocketState::Closed)
            return;
        state = to;
        // Code and reason are kept for a clean close alone; after a lost connection CloseStatus
        // stays empty.
        if (close && close->clean) {
            closeCode = close->code;
            closeReason = close->reason;
        }
    }
    // Unlike Advance, this also overrides Closed, provided the number is still the current one.
    void Abort(std::uint64_t connection) {
        std::lock_guard lock(mutex);
        if (connection == current) state = WebSocketState::Aborted;
    }

    // The weak pointer lets a queued event outlive the socket. A session may still keep Shared
    // alive then, so the owner is checked as well. Both checks run on the main thread, where owner
    // and suppressedThrough are written, and need no lock. The locked pointer holds Shared while a
    // handler runs, even if that handler destroys the socket.
    static void Post(const std::weak_ptr<Shared>& weak, Event event) {
        MainThread::Post([weak, event = std::move(event)]() mutable {
            auto shared = weak.lock();
            if (!shared || !shared->owner || event.connection <= shared->suppressedThrough) return;
            shared->owner->Dispatch(event);
        });
    }
};

// Gives Io one pointer type for plain and TLS sessions. The calls arrive through Io::Run and so
// execute on the I/O thread.
class WebSocket::SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void Send(bool binary, std::string data, std::uint64_t sendId) = 0;
    virtual void Close(int code, std::string reason) = 0;
    virtual void Abort() = 0;
};

// One connection attempt and, once open, the connection. I/O thread only.
template <class Layer>
class WebSocket::Session : public WebSocket::SessionBase,
                           public std::enable_shared_from_this<WebSocket::Session<Layer>> {
public:
    // Used with "if constexpr" in OnTcp: the plain stream has no SSL handle, so the TLS branch
    // must not be compiled for it.
    static constexpr bool kTls = !std::is_same_v<Layer, beast::tcp_stream>;

    // The extra arguments go to the stream layer after the io_context: the TLS context for wss,
    // nothing for ws. Options are copied, so the session does not depend on the WebSocket object's
    // copy.
    template <class... Args>
    Session(net::io_context& ioc, std::shared_ptr<Shared> shared, std::uint64_t connection,
            Url::Parts parts, Headers headers, const Options& options, Args&&... streamArgs)
        : ws_(ioc, std::forward<Args>(streamArgs)...),
          resolver_(ioc),
          timer_(ioc),
          shared_(std::move(shared)),
          connection_(connection),
          parts_(std::move(parts)),
          headers_(std::move(headers)),
          options_(options) {}

    // One timer covers resolve, TCP connect, TLS and upgrade together; OnOpen cancels it. Each
    // pending handler holds a shared pointer to the session, which keeps it alive after Io has let
    // go of it.
    void Start() override {
        timer_.expires_after(Seconds(options_.handshakeTimeoutSeconds));
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // A canceled wait also runs this handler, but with an error code, and is ignored.
            if (!ec) self->OnHandshakeTimeout();
        });
        resolver_.async_resolve(
            parts_.host, std::to_string(parts_.port),
            [self = this->shared_from_this()](beast::error_code ec,
                                              tcp::resolver::results_type results) {
                if (ec)
                    return self->FailConnect("Could not resolve " + self->parts_.host + ": " +
                                             ec.message());
                // A close or abort that came while the resolve was finishing
                // must win: async_connect would reopen the closed socket.
                if (self->dropped_) return self->FailConnect("Connection dropped");
                beast::get_lowest_layer(self->ws_).async_connect(
                    results, [self](beast::error_code ec, const tcp::endpoint&) {
                        if (ec)
                            return self->FailConnect("Could not connect to " + self->Address() +
                                                     ": " + ec.message());
                        // The connect may have succeeded with its handler already queued when the
                        // drop came, so the flag is tested again before the handshake starts.
                        if (self->dropped_) return self->FailConnect("Connection dropped");
                        self->OnTcp();
                    });
            });
    }

    // Queue checked the state on the main thread, but the connection can end before this runs, so
    // it is checked again and the refusal is reported.
    void Send(bool binary, std::string data, std::uint64_t sendId) override {
        if (!opened_ || finished_) {
            ReportSend(sendId,
                       std::string("WebSocket is not open. State: ") + ToString(shared_->Get()));
            return;
        }
        out_.push_back({binary, std::move(data), sendId});
        // The stream allows one write at a time. While one is running, its completion handler
        // picks up the new entry.
        if (!writing_) Write();
    }

    // Before the connection is open there is no closing handshake to do. The socket is dropped,
    // the pending step fails, and FailConnect reports it with the text chosen by
    // closedBeforeOpen_. After opening, closeStarted_ keeps a second call from starting another
    // handshake.
    void Close(int code, std::string reason) override {
        if (finished_) return;
        if (!opened_) {
            closedBeforeOpen_ = true;
            Drop();
            return;
        }
        if (closeStarted_) return;
        closeStarted_ = true;
        websocket::close_reason why(static_cast<websocket::close_code>(code),
                                    FitCloseReason(std::move(reason)));
        ws_.async_close(why, [self = this->shared_from_this()](beast::error_code ec) {
            // The read loop sees the peer's close frame and reports it.
            if (ec) self->Drop();
        });
    }

    void Abort() override {
        aborted_ = true;
        Drop();
    }

private:
    struct Outgoing {
        bool binary;
        std::string data;
        std::uint64_t sendId;
    };

    std::string Address() const { return parts_.host + ":" + std::to_string(parts_.port); }

    // Ends pending work by closing the lowest socket; the interrupted handlers then report through
    // FailConnect or End, as nothing is reported here. The flag covers handlers that had already
    // succeeded. Repeated calls do no harm, because close errors go into ec and are dropped.
    void Drop() {
        dropped_ = true;
        beast::error_code ec;
        resolver_.cancel();
        timer_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

    void OnHandshakeTimeout() {
        // The timer may have expired just before OnOpen or FailConnect canceled it, and its
        // handler then still arrives without an error.
        if (opened_ || finished_) return;
        timedOut_ = true;
        Drop();
    }

    // The verify mode on the context checks the certificate chain but not whom it was issued to.
    // The expected host has to be set on this connection before the handshake, because OpenSSL
    // compares it during verification.
    void OnTcp() {
        if constexpr (kTls) {
            SSL* ssl = ws_.next_layer().native_handle();
            X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
            // An address is matched against the certificate's IP entries. It gets no server name
            // indication, which is defined for DNS names only.
            if (IsIpAddress(parts_.host)) {
                X509_VERIFY_PARAM_set1_ip_asc(param, parts_.host.c_str());
            } else {
                // Refuses wildcards that cover part of a label, such as "f*.example"; a "*" for a
                // whole label still matches.
                X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
                // Length 0 tells OpenSSL to measure the string itself.
                X509_VERIFY_PARAM_set1_host(param, parts_.host.c_str(), 0);
                // Tells a server that hosts several names which certificate to present.
                SSL_set_tlsext_host_name(ssl, parts_.host.c_str());
            }
            ws_.next_layer().async_handshake(
                ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) return self->FailConnect("TLS handshake failed: " + ec.message());
                    self->Upgrade();
                });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        ws_.set_option(
            websocket::stream_base::decorator([headers = headers_](websocket::request_type& req) {
                // set replaces a field of the same name, so when the caller lists a name twice the
                // last value is the one sent.
                for (const auto& [name, value] : headers) req.set(name, value);
            }));
        // A larger message makes the read fail with message_too_big, which End turns into a
        // readable error.
        ws_.read_message_max(options_.maxMessageBytes);
        // Url::Parse removed the brackets of an IPv6 literal, and without them the port could not
        // be told apart. Host "::1" with port 8080 becomes "[::1]:8080".
        std::string host =
            parts_.host.find(':') != std::string::npos ? "[" + parts_.host + "]" : parts_.host;
        host += ":" + std::to_string(parts_.port);
        ws_.async_handshake(
            response_, host, parts_.target,
            [self = this->shared_from_this()](beast::error_code ec) {
                // The server gave an HTTP answer that does not accept the upgrade, so its status
                // is more useful than the error text: a 403 yields "Handshake rejected with HTTP
                // 403".
                if (ec == websocket::error::upgrade_declined) {
                    return self->FailConnect("Handshake rejected with HTTP " +
                                             std::to_string(self->response_.result_int()));
                }
                if (ec) return self->FailConnect("Handshake failed: " + ec.message());
                self->OnOpen();
            });
    }

    // The common exit for failures before opening; finished_ makes it report once. The flags
    // replace the low-level error that Drop provoked, and a close by the caller takes precedence
    // over a time-out. The state becomes Closed before the event is posted, so an error handler
    // can call Connect again at once.
    void FailConnect(std::string message) {
        if (finished_) return;
        finished_ = true;
        if (timedOut_) message = "Handshake timed out";
        if (closedBeforeOpen_) message = "Closed before the connection opened";
        Drop();
        shared_->Advance(connection_, WebSocketState::Closed);
        Event e;
        e.kind = Event::Kind::ConnectFailed;
        e.connection = connection_;
        e.text = std::move(message);
        Shared::Post(shared_, std::move(e));
    }

    void OnOpen() {
        if (finished_) return;
        opened_ = true;
        timer_.cancel();
        websocket::stream_base::timeout timeouts{};
        // Beast applies this limit to the closing handshake too, which bounds how long a close
        // waits for the peer. With no idle time-out, a quiet connection stays open.
        timeouts.handshake_timeout =
            Seconds(options_.closeTimeoutSeconds);  // the closing handshake
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        shared_->Advance(connection_, WebSocketState::Open);
        Event e;
        e.kind = Event::Kind::Opened;
        e.connection = connection_;
        Shared::Post(shared_, std::move(e));
        // Reading starts after the Opened event is posted, so no message is queued ahead of it.
        Read();
    }

    // Each completed read starts the next, so one read is pending while the connection lives.
    // Beast also handles pings and the peer's close frame inside a read, so the loop must run even
    // if no messages are expected.
    void Read() {
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                           if (ec) return self->End(ec);
                           Event e;
                           e.kind = Event::Kind::Message;
                           e.connection = self->connection_;
                           e.message.binary = !self->ws_.got_text();
                           e.message.data = beast::buffers_to_string(self->buffer_.data());
                           // Without this the next message would be appended to the old bytes.
                           self->buffer_.consume(self->buffer_.size());
                           Shared::Post(self->shared_, std::move(e));
                           self->Read();
                       });
    }

    // Reached when a read fails, which includes a normal close: Beast reports that as
    // error::closed. Without a close code from the peer, info.code keeps its default.
    void End(beast::error_code ec) {
        if (finished_) return;
        finished_ = true;
        WebSocketCloseInfo info;
        if (ec == websocket::error::closed) {
            auto reason = ws_.reason();
            if (reason.code != websocket::close_code::none)
                info.code = static_cast<int>(reason.code);
            info.reason = std::string(reason.reason.c_str());
            info.clean = true;
        } else if (ec == websocket::error::message_too_big) {
            info.error = "Message larger than the cap of " +
                         std::to_string(options_.maxMessageBytes) + " bytes";
        } else if (ec == beast::error::timeout) {
            info.error = "Closing handshake timed out";
        } else {
            info.error = "Connection lost: " + ec.message();
        }
        // A message being written keeps its buffer until its handler runs.
        auto keep = writing_ && !out_.empty() ? 1 : 0;
        // With three entries queued and the first being written, keep is 1: the other two are
        // reported and removed, and the first is left to its write handler. Plain sends get no
        // report of their own here; the Closed event follows.
        for (auto it = out_.begin() + keep; it != out_.end(); ++it) {
            if (it->sendId != 0) ReportSend(it->sendId, "Connection closed");
        }
        out_.erase(out_.begin() + keep, out_.end());
        Drop();
        shared_->Advance(connection_, WebSocketState::Closed, &info);
        Event e;
        e.kind = Event::Kind::Closed;
        e.connection = connection_;
        e.close = std::move(info);
        Shared::Post(shared_, std::move(e));
    }

    // The entry stays at the front until the handler runs, because the stream reads straight from
    // its data. The text flag persists on the stream and must be set for each message.
    void Write() {
        writing_ = true;
        Outgoing& o = out_.front();
        ws_.text(!o.binary);
        ws_.async_write(net::buffer(o.data),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            auto sendId = self->out_.front().sendId;
                            self->out_.pop_front();
                            // A failed write fails the whole queue. The message itself is reported
                            // even when plain, which reaches onError; those behind it are reported
                            // only when awaited, so one failure does not raise a series of errors.
                            if (ec) {
                                self->ReportSend(sendId, "Send failed: " + ec.message());
                                for (auto& o : self->out_) {
                                    if (o.sendId != 0)
                                        self->ReportSend(o.sendId, "Send failed: " + ec.message());
                                }
                                self->out_.clear();
                                return;
                            }
                            if (sendId != 0) self->ReportSend(sendId, {});
                            if (!self->out_.empty() && !self->finished_) self->Write();
                        });
    }

    // A result for an awaited send, or an error for a plain one.
    void ReportSend(std::uint64_t sendId, std::string error) {
        if (sendId == 0 && error.empty()) return;
        Event e;
        e.kind = Event::Kind::SendDone;
        e.connection = connection_;
        e.send = sendId;
        e.text = std::move(error);
        Shared::Post(shared_, std::move(e));
    }

    websocket::stream<Layer> ws_;
    tcp::resolver resolver_;
    net::steady_timer timer_;
    std::shared_ptr<Shared> shared_;
    std::uint64_t connection_;
    Url::Parts parts_;
    Headers headers_;
    Options options_;
    websocket::response_type response_;
    beast::flat_buffer buffer_;
    // A deque, because push_back leaves references to existing elements valid while the front one
    // is being written.
    std::deque<Outgoing> out_;
    bool writing_ = false;
    bool opened_ = false;
    bool finished_ = false;
    bool closeStarted_ = false;
    bool closedBeforeOpen_ = false;
    bool timedOut_ = false;
    bool aborted_ = false;
    bool dropped_ = false;  // the socket was closed on purpose; nothing may reopen it
};

struct WebSocket::Io {
    net::io_context ioc;
    // Keeps run from returning while there is nothing to do, such as between two connections.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::thread thread;
    std::unique_ptr<ssl::context> tls;
    std::shared_ptr<SessionBase> session;  // the current connection; main thread

    // The thread starts with the first Connect that passes its checks and is then reused for later
    // connections.
    void EnsureRunning() {
        if (thread.joinable()) return;
        work.emplace(ioc.get_executor());
        thread = std::thread([this] { ioc.run(); });
    }

    template <class F>
    void Run(F&& f) {
        // The posted call holds the session that is current now, so a command cannot reach a later
        // one. Posts run in order on the one thread; without a session the command is dropped.
        if (session) net::post(ioc, [s = session, f = std::forward<F>(f)]() mutable { f(*s); });
    }

    // The abort is posted before the stop, so it runs first. Without a started thread there is
    // nothing to end.
    ~Io() {
        if (!thread.joinable()) return;
        if (session) net::post(ioc, [s = session] { s->Abort(); });
        session.reset();
        work.reset();
        // Whatever the aborted connection might still wait on, the loop ends
        // once the abort has run, so destruction never waits on a peer.
        net::post(ioc, [this] { ioc.stop(); });
        thread.join();
    }
};

WebSocket::WebSocket() : WebSocket(Options{}) {}

WebSocket::WebSocket(Options options)
    : options_(std::move(options)),
      shared_(std::make_shared<Shared>()),
      io_(std::make_unique<Io>()) {
    shared_->owner = this;
}

WebSocket::~WebSocket() {
    // Cleared first, so events already queued for the main thread find no owner. Resetting io_
    // then joins the I/O thread.
    shared_->owner = nullptr;
    io_.reset();
}

WebSocketState WebSocket::State() const {
    return shared_->Get();
}

std::optional<int> WebSocket::CloseStatus() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->closeCode;
}

std::string WebSocket::CloseStatusDescription() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->closeReason;
}

// False means a connection is already in progress or open. A bad URL or header still returns true,
// and its failure arrives later as a ConnectFailed event like a network error.
bool WebSocket::Connect(const std::string& url, const Headers& headers) {
    auto state = State();
    if (state != WebSocketState::None && state != WebSocketState::Closed &&
        state != WebSocketState::Aborted)
        return false;
    std::uint64_t connection = ++connection_;
    shared_->Begin(connection);
    io_->session.reset();

    auto fail = [&](std::string message) {
        shared_->Advance(connection, WebSocketState::Closed);
        Event e;
        e.kind = Event::Kind::ConnectFailed;
        e.connection = connection;
        e.text = std::move(message);
        Shared::Post(shared_, std::move(e));
        return true;
    };
    auto parts = Url::Parse(url);
    // Parse also accepts http and https, so the scheme needs its own check.
    if (!parts || (parts->scheme != "ws" && parts->scheme != "wss")) {
        return fail("Unsupported or malformed websocket URL: " + Url::ForLog(url));
    }
    for (const auto& [name, value] : headers) {
        if (!IsToken(name) || !IsSafeValue(value)) return fail("Invalid request header");
    }

    io_->EnsureRunning();
    if (parts->scheme == "wss") {
        // Created at the first wss connection and reused afterwards. Certificates from the options
        // take the place of the system's store.
        if (!io_->tls) {
            io_->tls = std::make_unique<ssl::context>(ssl::context::tls_client);
            io_->tls->set_verify_mode(ssl::verify_peer);
            beast::error_code ec;
            if (options_.trustedCertificatesPem.empty()) {
                io_->tls->set_default_verify_paths(ec);
            } else {
                io_->tls->add_certificate_authority(net::buffer(options_.trustedCertificatesPem),
                                                    ec);
            }
            // The attempt goes on after a warning. Peer verification remains on, so a missing
            // trust store makes handshakes fail instead of skipping the check.
            if (ec) Log::Warning("WebSocket: could not load trusted certificates: " + ec.message());
        }
        io_->session = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            io_->ioc, shared_, connection, std::move(*parts), headers, options_, *io_->tls);
    } else {
        io_->session = std::make_shared<Session<beast::tcp_stream>>(
            io_->ioc, shared_, connection, std::move(*parts), headers, options_);
    }
    // Start is separate from the constructor because shared_from_this works only once a shared
    // pointer owns the session.
    io_->Run([](SessionBase& s) { s.Start(); });
    return true;
}

// Storing the waiter after Connect is early enough, since the outcome comes through the main
// thread's queue and not from within the call. A refused call leaves an earlier waiter in place.
Task<void> WebSocket::ConnectAsync(const std::string& url, const Headers& headers) {
    if (!Connect(url, headers)) {
        return Task<void>::FromException(std::make_exception_ptr(WebSocketException(
            std::string("WebSocket is already connecting or open. State: ") + ToString(State()))));
    }
    TaskCompletionSource<void> waiter;
    connectWaiter_ = waiter;
    return waiter.GetTask();
}

bool WebSocket::Queue(bool binary, std::string data, std::uint64_t sendId) {
    if (State() != WebSocketState::Open) return false;
    io_->Run([binary, data = std::move(data), sendId](SessionBase& s) mutable {
        s.Send(binary, std::move(data), sendId);
    });
    return true;
}

bool WebSocket::SendText(std::string text) {
    return Queue(false, std::move(text), 0);
}

bool WebSocket::SendBinary(std::string bytes) {
    return Queue(true, std::move(bytes), 0);
}

Task<void> WebSocket::SendTextAsync(std::string text) {
    std::uint64_t id = nextSend_++;
    if (!Queue(false, std::move(text), id)) {
        return Task<void>::FromException(std::make_exception_ptr(
            WebSocketException(std::string("WebSocket is not open. State: ") + ToString(State()))));
    }
    TaskCompletionSource<void> waiter;
    // Stored after queuing for the same reason: SendDone cannot be dispatched before this method
    // returns.
    sendWaiters_.emplace(id, waiter);
    return waiter.GetTask();
}

void WebSocket::Close(int code, std::string reason) {
    auto state = State();
    if (state != WebSocketState::Connecting && state != WebSocketState::Open) return;
    if (!IsSendableCloseCode(code)) {
        Log::Warning("WebSocket: close status " + std::to_string(code) +
                     " cannot be sent; using 1000");
        code = 1000;
    }
    // Set here and not on the I/O thread, so that sends made right after Close are refused. A
    // connection still being set up stays Connecting until FailConnect closes it.
    if (state == WebSocketState::Open) shared_->Advance(connection_, WebSocketState::CloseSent);
    io_->Run([code, reason = std::move(reason)](SessionBase& s) mutable {
        s.Close(code, std::move(reason));
    });
}

// If a close is already under way, Close does nothing and this waiter joins the others. They
// complete on Closed, on ConnectFailed or on Abort.
Task<void> WebSocket::CloseAsync(int code, std::string reason) {
    auto state = State();
    if (state != WebSocketState::Connecting && state != WebSocketState::Open &&
        state != WebSocketState::CloseSent && state != WebSocketState::CloseReceived) {
        return Task<void>::CompletedTask();
    }
    TaskCompletionSource<void> waiter;
    closeWaiters_.push_back(waiter);
    Close(code, std::move(reason));
    return waiter.GetTask();
}

// The session is told first, since Run needs the pointer that is reset next. Events of this
// connection are suppressed from here on, so no handler will run for it and the waiters have to be
// settled here.
void WebSocket::Abort() {
    io_->Run([](SessionBase& s) { s.Abort(); });
    io_->session.reset();
    shared_->Abort(connection_);
    shared_->suppressedThrough = connection_;

    // Waiters are moved out before any is completed, because resumed code may call back into this
    // socket.
    auto connect = std::exchange(connectWaiter_, std::nullopt);
    auto sends = std::exchange(sendWaiters_, {});
    auto closes = std::exchange(closeWaiters_, {});
    auto aborted = std::make_exception_ptr(WebSocketException("Connection aborted"));
    if (connect) connect->TrySetException(aborted);
    for (auto& [id, waiter] : sends) waiter.TrySetException(aborted);
    // The connection is gone, which is what a closer waited for, so these succeed.
    for (auto& waiter : closes) waiter.TrySetResult();
}

void WebSocket::Dispatch(Event& e) {
    // A handler may destroy this socket: waiters are taken out first, and
    // nothing of `this` is touched after a handler ran.
    auto guard = [](const char* what, auto&& call) {
        // A handler that throws a std::exception is logged, and the waiters after it are still
        // settled.
        try {
            call();
        } catch (const std::exception& ex) {
            Log::Error(std::string("WebSocket: an ") + what + " handler failed: " + ex.what());
        }
    };
    switch (e.kind) {
        case Event::Kind::Opened: {
            auto waiter = std::exchange(connectWaiter_, std::nullopt);
            // A copy is called, so the handler may replace onOpen or destroy the socket while it
            // runs.
            auto handler = onOpen;
            if (handler) guard("onOpen", [&] { handler(); });
            if (waiter) waiter->TrySetResult();
            break;
        }
        case Event::Kind::ConnectFailed: {
            auto waiter = std::exchange(connectWaiter_, std::nullopt);
            auto closes = std::exchange(closeWaiters_, {});
            auto handler = onError;
            if (handler) guard("onError", [&] { handler(e.text); });
            if (waiter)
                waiter->TrySetException(std::make_exception_ptr(WebSocketException(e.text)));
            // CloseAsync during connecting ends here, because no Closed event follows a failed
            // connect.
            for (auto& w : closes) w.TrySetResult();
            break;
        }
        case Event::Kind::Message: {
            auto handler = onMessage;
            if (handler) guard("onMessage", [&] { handler(e.message); });
            break;
        }
        case Event::Kind::SendDone: {
            // Plain sends post this event only on failure, so it goes to onError.
            if (e.send == 0) {
                auto handler = onError;
                if (handler) guard("onError", [&] { handler(e.text); });
                break;
            }
            auto it = sendWaiters_.find(e.send);
            if (it == sendWaiters_.end()) break;
            auto waiter = std::move(it->second);
            sendWaiters_.erase(it);
            if (e.text.empty()) {
                waiter.TrySetResult();
            } else {
                waiter.TrySetException(std::make_exception_ptr(WebSocketException(e.text)));
            }
            break;
        }
        case Event::Kind::Closed: {
            auto closes = std::exchange(closeWaiters_, {});
            auto handler = onClose;
            if (handler) guard("onClose", [&] { handler(e.close); });
            for (auto& w : closes) w.TrySetResult();
            break;
        }
    }
}

}  // namespace engine

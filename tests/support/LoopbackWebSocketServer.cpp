/*
 * Runs a scripted WebSocket server, plain or TLS, on one I/O thread. Each accepted socket becomes
 * a Connection that reads the upgrade request itself, logs it, then stays silent, rejects or
 * accepts as the options say; once accepted, it loops over reads, recording messages and sending
 * echoes or replies. Test threads never touch a connection: their commands are posted to the I/O
 * thread and queued there, so that one write runs at a time. Results go the other way through
 * records and counters under one mutex, whose condition variable wakes the WaitFor calls.
 */
#include "support/LoopbackWebSocketServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

#include "support/LoopbackListener.h"

namespace test {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// One outgoing action for a connection. `data` holds the text, the bytes or the close reason,
// depending on `kind`; fragmentSize matters only to Fragmented and `code` only to Close.
struct Command {
    enum class Kind { Text, Binary, Fragmented, Close, CloseWithoutStatus, Drop };
    Kind kind = Kind::Text;
    std::string data;
    std::size_t fragmentSize = 0;
    int code = 1000;
};

// Lets one list hold plain and TLS connections. Run and Abort work on unlocked state, so they
// belong on the I/O thread.
struct ConnectionBase {
    virtual ~ConnectionBase() = default;
    virtual void Run(Command command) = 0;
    virtual void Abort() = 0;
};

using Options = LoopbackWebSocketServer::Options;
using Handshake = LoopbackWebSocketServer::Handshake;

struct WsServerState {
    Options options;
    net::io_context ioc;
    net::executor_work_guard<net::io_context::executor_type> work{ioc.get_executor()};
    tcp::acceptor acceptor{ioc};
    std::unique_ptr<ssl::context> tls;
    std::string certificatePem;
    int port = 0;
    std::thread thread;

    // Guards the records, counters, `stopped` and `reply`; `changed` is signalled after each
    // Update.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<RecordedRequest> handshakes;
    std::vector<LoopbackWebSocketServer::Message> messages;
    std::vector<LoopbackWebSocketServer::ClientClose> closes;
    // Counts finished websocket handshakes, while tcpConnections counts every accepted socket,
    // including those held silent or rejected. `closed` counts websockets that ended, with or
    // without a close frame.
    std::size_t connections = 0;
    std::size_t closed = 0;
    std::size_t tcpConnections = 0;
    bool stopped = false;
    LoopbackWebSocketServer::ReplyHandler reply;

    // Server thread only: websocket connections in handshake order, then the rest.
    std::vector<std::weak_ptr<ConnectionBase>> open;
    // Holds connections from the moment of accept, so Stop also reaches those still in a
    // handshake. Expired entries are pruned here but left in `open`, where positions serve as
    // connection numbers.
    std::vector<std::weak_ptr<ConnectionBase>> all;

    // Changes shared state under the lock and wakes waiters after releasing it. `f` must not call
    // Update or a locking accessor, because the mutex is not recursive.
    template <class F>
    void Update(F&& f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }

    // Every update wakes every waiter, and each rechecks its own predicate under the lock. Returns
    // the predicate's value at the end, so false means time ran out.
    template <class P>
    bool WaitFor(double seconds, P&& predicate) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), predicate);
    }

    void Accept();
    void Post(Command command, int connection);
};

// One client connection, from TLS handshake to close. As handlers hold a shared_ptr to it, it
// lives while an operation is pending.
template <class Layer>
class Connection : public ConnectionBase, public std::enable_shared_from_this<Connection<Layer>> {
public:
    static constexpr bool kTls = !std::is_same_v<Layer, beast::tcp_stream>;

    template <class... Args>
    explicit Connection(WsServerState& server, Args&&... args)
        : server_(server), ws_(std::forward<Args>(args)...) {}

    void Start() {
        if constexpr (kTls) {
            ws_.next_layer().async_handshake(
                ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) return self->Abort();
                    self->ReadUpgrade();
                });
        } else {
            ReadUpgrade();
        }
    }

    // Beast allows one write at a time on a stream, so a command arriving during a write waits in
    // pending_ until Written starts it. After the connection has ended, commands are discarded.
    void Run(Command command) override {
        if (ended_) return;
        pending_.push_back(std::move(command));
        if (!writing_) Next();
    }

    // Cuts the TCP connection with no close frame. Pending operations then fail, and their
    // handlers let go of the connection.
    void Abort() override {
        beast::error_code ec;
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }

private:
    void ReadUpgrade() {
        // Checked before any read, so a silent connection never shows up in the handshakes; with
        // TLS, the TLS handshake has already succeeded by now.
        if (server_.options.handshake == Handshake::Silent) return Hold();
        http::async_read(ws_.next_layer(), httpBuffer_, upgrade_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->Abort();
                             self->OnUpgrade();
                         });
    }

    void OnUpgrade() {
        const auto& req = upgrade_.get();
        RecordedRequest r;
        r.method = std::string(req.method_string());
        r.target = std::string(req.target());
        auto q = r.target.find('?');
        r.path = r.target.substr(0, q);
        if (q != std::string::npos) r.query = r.target.substr(q + 1);
        for (const auto& field : req) {
            r.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        // Logged before the verdict, so rejected upgrades appear in Handshakes too.
        server_.Update([&] { server_.handshakes.push_back(r); });

        if (server_.options.handshake == Handshake::Reject) {
            // 11 is Beast's notation for HTTP/1.1. The response is a member because async_write
            // needs it to exist until the write completes.
            rejection_ = std::make_shared<http::response<http::string_body>>(
                http::int_to_status(static_cast<unsigned>(server_.options.rejectStatus)), 11);
            rejection_->set(http::field::connection, "close");
            rejection_->body() = "rejected";
            rejection_->prepare_payload();
            http::async_write(ws_.next_layer(), *rejection_,
                              [self = this->shared_from_this()](beast::error_code, std::size_t) {
                                  self->Abort();
                              });
            return;
        }
        // Otherwise Beast may split a large message into several frames; this way a Text or Binary
        // command goes out as one frame, and only WriteFragment splits.
        ws_.auto_fragment(false);
        // The request has already been read from the stream, so it is passed in. If it is not a
        // valid upgrade, the connection is aborted: logged as a handshake but not counted as a
        // connection.
        ws_.async_accept(req, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return self->Abort();
            self->server_.open.push_back(self);
            self->server_.Update([&] { ++self->server_.connections; });
            // The number is the position in `open`: the first finished handshake gets 0, the third
            // gets 2. Messages and closes carry it, and Post uses it to find the connection.
            self->index_ = static_cast<int>(self->server_.open.size()) - 1;
            self->Read();
        });
    }

    // Reads and discards until the client gives up.
    void Hold() {
        // Reads below the TLS layer, since the content does not matter, only the end. The pending
        // read also keeps the connection alive.
        beast::get_lowest_layer(ws_).async_read_some(
            net::buffer(holdBytes_),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->Abort();
                self->Hold();
            });
    }

    // Completes with a whole message, however many frames it took. Beast also handles incoming
    // pings and close frames inside this read, so one is kept pending.
    void Read() {
        ws_.async_read(readBuffer_, [self = this->shared_from_this()](
                                        beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) {
            // Set first, so that neither Run nor Next starts another write on a finished
            // connection.
            ended_ = true;
            DropQueued();
            auto reason = ws_.reason();
            // The close frame may have come in even when a write of ours then
            // failed the read; the reason shows it did.
            bool closeFrame =
                ec == websocket::error::closed || reason.code != websocket::close_code::none;
            // The close record and the counter change in one update, so a test woken by
            // WaitForClosed already finds the record.
            server_.Update([&] {
                if (closeFrame) {
                    LoopbackWebSocketServer::ClientClose c;
                    c.connection = index_;
                    // A close frame may carry no status; `code` then keeps its default.
                    if (reason.code != websocket::close_code::none)
                        c.code = static_cast<int>(reason.code);
                    c.reason = std::string(reason.reason.c_str());
                    server_.closes.push_back(c);
                }
                ++server_.closed;
            });
            // After a close frame, the closing handshake is left to Beast; a connection lost
            // without one is shut here.
            if (!closeFrame) Abort();
            return;
        }
        LoopbackWebSocketServer::Message m;
        m.connection = index_;
        m.binary = !ws_.got_text();
        m.data = beast::buffers_to_string(readBuffer_.data());
        // async_read appends to the buffer, so without this the next message would begin with the
        // bytes of this one.
        readBuffer_.consume(readBuffer_.size());
        if (server_.options.echo) {
            Command echo;
            echo.kind = m.binary ? Command::Kind::Binary : Command::Kind::Text;
            echo.data = m.data;
            // Queued before the reply handler runs, so the echo goes out ahead of any replies.
            Run(std::move(echo));
        }
        LoopbackWebSocketServer::ReplyHandler reply;
        // Copies the handler under the same lock that records the message, then calls it unlocked,
        // so it may use the server's accessors. Waiters can see the message before its replies are
        // sent.
        server_.Update([&] {
            server_.messages.push_back(m);
            reply = server_.reply;
        });
        if (reply) {
            for (std::string& text : reply(m)) {
                Command answer;
                answer.data = std::move(text);
                Run(std::move(answer));
            }
        }
        Read();
    }

    // Starts the command at the front and leaves it there, because the write uses its data in
    // place. Appending to a deque does not move existing elements, so Run can add more meanwhile.
    void Next() {
        if (pending_.empty() || ended_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Command& c = pending_.front();
        auto self = this->shared_from_this();
        auto done = [self](beast::error_code ec, std::size_t = 0) { self->Written(ec); };
        switch (c.kind) {
            case Command::Kind::Text:
            case Command::Kind::Binary:
                ws_.text(c.kind == Command::Kind::Text);
                ws_.async_write(net::buffer(c.data), done);
                break;
            case Command::Kind::Fragmented:
                ws_.text(true);
                WriteFragment(0);
                break;
            case Command::Kind::Close:
                ws_.async_close(
                    websocket::close_reason(static_cast<websocket::close_code>(c.code), c.data),
                    [done](beast::error_code ec) { done(ec); });
                break;
            case Command::Kind::CloseWithoutStatus:
                ws_.async_close(websocket::close_reason(),
                                [done](beast::error_code ec) { done(ec); });
                break;
            // Commands queued earlier have been written by now; later ones are discarded. No write
            // is in flight, so Written will not follow, and the pending read fails and counts the
            // connection as closed.
            case Command::Kind::Drop:
                writing_ = false;
                pending_.clear();
                Abort();
                break;
        }
    }

    // Sends one frame per call, with writing_ set throughout so that no other message gets in
    // between. "abcdefg" with size 3 goes out as 3, 3 and 1 bytes, the last marked final because 6
    // + 1 reaches 7. Cuts fall on bytes, so a UTF-8 character may span two frames.
    void WriteFragment(std::size_t offset) {
        Command& c = pending_.front();
        // A size of 0 becomes 1; otherwise the offset would never advance. Empty text gives n = 0
        // and `last` true, so a single empty frame is sent.
        std::size_t size = std::max<std::size_t>(1, c.fragmentSize);
        std::size_t n = std::min(size, c.data.size() - offset);
        bool last = offset + n >= c.data.size();
        ws_.async_write_some(
            last, net::buffer(c.data.data() + offset, n),
            [self = this->shared_from_this(), offset, n, last](beast::error_code ec, std::size_t) {
                if (ec || last || self->ended_) return self->Written(ec);
                self->WriteFragment(offset + n);
            });
    }

    // The command at the front finished (its buffer was in use until now).
    void Written(beast::error_code ec) {
        writing_ = false;
        if (!pending_.empty()) pending_.pop_front();
        // A failed write only discards the queue; counting the connection as closed is left to the
        // read side.
        if (ec || ended_) {
            pending_.clear();
            return;
        }
        Next();
    }

    // Forgets commands not yet started; one being written stays until it is done.
    void DropQueued() {
        if (writing_ && !pending_.empty()) {
            // Erasing the tail of a deque leaves the front element in place, so the buffer of the
            // running write stays valid.
            pending_.erase(pending_.begin() + 1, pending_.end());
        } else {
            pending_.clear();
        }
    }

    WsServerState& server_;
    websocket::stream<Layer> ws_;
    beast::flat_buffer httpBuffer_;
    http::request_parser<http::empty_body> upgrade_;
    std::shared_ptr<http::response<http::string_body>> rejection_;
    beast::flat_buffer readBuffer_;
    std::deque<Command> pending_;
    bool writing_ = false;
    bool ended_ = false;
    // Stays -1 until the websocket handshake finishes.
    int index_ = -1;
    char holdBytes_[256] = {};
};

void WsServerState::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor in Stop ends the loop here.
        if (ec) return;
        // Counted before any handshake, so tests can wait for a client that will never get an
        // upgrade answer.
        Update([&] { ++tcpConnections; });
        std::erase_if(all, [](const auto& w) { return w.expired(); });
        if (tls) {
            auto c = std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                *this, std::move(socket), *tls);
            all.push_back(c);
            c->Start();
        } else {
            auto c = std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(socket));
            all.push_back(c);
            c->Start();
        }
        Accept();
    });
}

// Hands a command from any thread to the I/O thread, which owns `open` and the connections.
// Commands posted by one thread keep their order.
void WsServerState::Post(Command command, int connection) {
    net::post(ioc, [this, command = std::move(command), connection]() mutable {
        if (open.empty()) return;
        // A negative number means the newest connection when the command runs, not when it was
        // posted: with 3 in `open`, -1 gives 2. If the newest has ended, the command is dropped
        // rather than sent to an older one.
        std::size_t index = connection < 0 ? open.size() - 1 : static_cast<std::size_t>(connection);
        // An unknown number is ignored without notice, so a test should call WaitForConnections
        // before sending.
        if (index >= open.size()) return;
        if (auto c = open[index].lock()) c->Run(std::move(command));
    });
}

}  // namespace

struct LoopbackWebSocketServer::Impl : WsServerState {};

LoopbackWebSocketServer::LoopbackWebSocketServer() : LoopbackWebSocketServer(Options{}) {}

LoopbackWebSocketServer::LoopbackWebSocketServer(Options options)
    : impl_(std::make_unique<Impl>()) {
    // Connections read the options without a lock, so they are set before Start launches the
    // thread and stay unchanged.
    impl_->options = options;
    loopback::Start(*impl_);
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    Stop();
}

void LoopbackWebSocketServer::Stop() {
    loopback::Stop(*impl_, [impl = impl_.get()] {
        // Goes through `all`, not `open`, to reach silent and unfinished connections too; each
        // pending read would otherwise keep the loop from running dry.
        for (auto& weak : impl->all) {
            if (auto c = weak.lock()) c->Abort();
        }
        impl->all.clear();
        impl->open.clear();
    });
}

int LoopbackWebSocketServer::Port() const {
    return impl_->port;
}

std::string LoopbackWebSocketServer::Url(std::string_view pathAndQuery) const {
    return std::string(impl_->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(impl_->port) +
           std::string(pathAndQuery);
}

const std::string& LoopbackWebSocketServer::CertificatePem() const {
    return impl_->certificatePem;
}

std::vector<RecordedRequest> LoopbackWebSocketServer::Handshakes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->handshakes;
}

std::vector<LoopbackWebSocketServer::Message> LoopbackWebSocketServer::Messages() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->messages;
}

std::vector<LoopbackWebSocketServer::ClientClose> LoopbackWebSocketServer::ClientCloses() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closes;
}

std::size_t LoopbackWebSocketServer::ConnectionCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

// At least the number of ClientCloses, since connections lost without a close frame count here as
// well.
std::size_t LoopbackWebSocketServer::ClosedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closed;
}

bool LoopbackWebSocketServer::WaitForConnections(std::size_t count, double timeoutSeconds) const {
    // Like the other waits, compares a total since the server started, so connections that have
    // since closed still count.
    return impl_->WaitFor(timeoutSeconds, [&] { return impl_->connections >= count; });
}

bool LoopbackWebSocketServer::WaitForMessages(std::size_t count, double timeoutSeconds) const {
    return impl_->WaitFor(timeoutSeconds, [&] { return impl_->messages.size() >= count; });
}

bool LoopbackWebSocketServer::WaitForClientCloses(std::size_t count, double timeoutSeconds) const {
    return impl_->WaitFor(timeoutSeconds, [&] { return impl_->closes.size() >= count; });
}

bool LoopbackWebSocketServer::WaitForClosed(std::size_t count, double timeoutSeconds) const {
    return impl_->WaitFor(timeoutSeconds, [&] { return impl_->closed >= count; });
}

bool LoopbackWebSocketServer::WaitForTcpConnections(std::size_t count,
                                                    double timeoutSeconds) const {
    return impl_->WaitFor(timeoutSeconds, [&] { return impl_->tcpConnections >= count; });
}

void LoopbackWebSocketServer::SetReplyHandler(ReplyHandler handler) {
    // Takes effect from the next message; one already being answered uses the copy it took.
    impl_->Update([&] { impl_->reply = std::move(handler); });
}

// Returns once the command is posted, before anything is written, and reports no failure.
void LoopbackWebSocketServer::SendText(std::string text, int connection) {
    Command c;
    c.kind = Command::Kind::Text;
    c.data = std::move(text);
    impl_->Post(std::move(c), connection);
}

void LoopbackWebSocketServer::SendBinary(std::string bytes, int connection) {
    Command c;
    c.kind = Command::Kind::Binary;
    c.data = std::move(bytes);
    impl_->Post(std::move(c), connection);
}

void LoopbackWebSocketServer::SendFragmented(std::string text, std::size_t fragmentSize,
                                             int connection) {
    Command c;
    c.kind = Command::Kind::Fragmented;
    c.data = std::move(text);
    // The size is in bytes and applies to each frame but the last, which takes what remains.
    c.fragmentSize = fragmentSize;
    impl_->Post(std::move(c), connection);
}

void LoopbackWebSocketServer::Close(int code, std::string reason, int connection) {
    Command c;
    c.kind = Command::Kind::Close;
    c.code = code;
    // Here `data` is the reason text of the close frame. The close waits its turn behind messages
    // already queued.
    c.data = std::move(reason);
    impl_->Post(std::move(c), connection);
}

void LoopbackWebSocketServer::CloseWithoutStatus(int connection) {
    Command c;
    c.kind = Command::Kind::CloseWithoutStatus;
    impl_->Post(std::move(c), connection);
}

// Ends the connection without a close frame, so the test sees it in ClosedCount rather than as a
// client close.
void LoopbackWebSocketServer::Drop(int connection) {
    Command c;
    c.kind = Command::Kind::Drop;
    impl_->Post(std::move(c), connection);
}

}  // namespace test

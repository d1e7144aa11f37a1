/*
 * Runs web requests on one background thread through curl and hands each outcome back through
 * MainThread::Post. Submit queues a job under the mutex and starts or wakes the thread; Run then
 * takes the queue, Start and Setup turn each job into a Transfer with its own curl handle, the
 * callbacks fill its response, and Finish sorts the result into success or an error for Deliver to
 * post. Aborts travel the same way, as ids in a second queue. Shutdown stops the thread, after
 * which the unfinished requests are dropped on the calling thread without their callbacks being
 * run.
 */
#include "platform/net/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/async/TaskScheduler.h"
#include "platform/net/Url.h"

namespace engine::detail {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsToken(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) ||
              std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos))
            return false;
    }
    return true;
}

bool IsSafeValue(std::string_view s) {
    // The explicit length keeps the NUL in the search set; without it the literal would end after
    // the line feed.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Rounds up, so 0.0004 s becomes 1 ms and 1.5 s becomes 1500.
long Milliseconds(double seconds) {
    // curl reads 0 as "no limit"; anything set is at least a millisecond.
    return std::max(1L, static_cast<long>(std::ceil(seconds * 1000.0)));
}

// Expects the host as Url::Parse gives it, with the brackets of an IPv6 address already removed.
bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// Needs four bytes from `at`; the caller checks the size. Going through unsigned char keeps bytes
// of 0x80 and up from spreading their sign over the higher bits.
std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

int BigEndian16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
}

// Reads the size from a PNG or JPEG header; the pixels stay encoded.
std::optional<WebTexture> DecodeTexture(std::string_view bytes) {
    static constexpr std::string_view png("\x89PNG\r\n\x1a\n", 8);
    // The IHDR chunk comes first: 8 signature bytes, 4 of length and 4 of type put the width at 16
    // and the height at 20, so 24 bytes are enough.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == png && bytes.substr(12, 4) == "IHDR") {
        auto w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
        return WebTexture{static_cast<int>(w), static_cast<int>(h), "png"};
    }
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        std::size_t at = 2;
        while (at + 4 <= bytes.size()) {
            if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
            auto marker = static_cast<unsigned char>(bytes[at + 1]);
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            // These markers stand alone, with no length field to skip by.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            int length = BigEndian16(bytes, at + 2);
            if (length < 2) return std::nullopt;
            // 0xC4, 0xC8 and 0xCC lie inside the frame header range but do not start a frame.
            bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) {
                // Height and width sit after the marker, the length and one precision byte, so
                // they end 9 bytes past `at`.
                if (at + 9 > bytes.size()) return std::nullopt;
                int h = BigEndian16(bytes, at + 5), w = BigEndian16(bytes, at + 7);
                if (w == 0 || h == 0) return std::nullopt;
                return WebTexture{w, h, "jpeg"};
            }
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 puts the next marker at 20.
            at += 2 + static_cast<std::size_t>(length);
        }
    }
    return std::nullopt;
}

// One request on the I/O thread.
struct Transfer {
    std::unique_ptr<WebJob> job;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    WebResponse response;
    std::string statusLine;
    std::string query;  // scrubbed from every message
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    // curl holds this object's address and that of its error buffer, so a copy would leave the
    // handle pointing at the wrong object.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes first because it refers to the header list until it is cleaned up.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    std::string Scrub(std::string message) const {
        // An empty query would match at every search and never end the loop; a single character
        // would strike letters out of ordinary words.
        if (query.size() > 1) {
            for (auto at = message.find(query); at != std::string::npos; at = message.find(query))
                message.erase(at, query.size());
        }
        return message;
    }
};

// curl calls this once per header line. Returning anything but the full size would make curl fail
// the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line = Trim(std::string_view(data, size * count));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a redirect or an interim answer) starts over.
        t->statusLine = std::string(line);
        t->response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        std::string name(Trim(line.substr(0, colon)));
        std::string value(Trim(line.substr(colon + 1)));
        auto [it, added] = t->response.headers.emplace(name, value);
        // A repeated name keeps one entry: values a and b become "a, b".
        if (!added) it->second += ", " + value;
    }
    return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

void Fail(WebResponse& response, WebError error, std::string message) {
    response.error = error;
    response.errorMessage = std::move(message);
}

}  // namespace

struct HttpTransport::Impl {
    // Guards incoming, aborts, stopping, thread and leftovers. inFlight is atomic so that it can
    // be read without the lock.
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<WebJob>> incoming;
    std::vector<std::uint64_t> aborts;
    bool stopping = false;
    std::thread thread;
    CURLM* multi = nullptr;
    std::atomic<std::size_t> inFlight{0};
    // Filled by the I/O thread as it stops; freed by the thread that joined it.
    std::vector<std::unique_ptr<Transfer>> leftovers;

    // I/O thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active;

    void Run();
    void Start(std::unique_ptr<WebJob> job);
    void Finish(std::uint64_t id, CURLcode result, bool aborted);
    void Deliver(std::unique_ptr<Transfer> transfer);
    bool Setup(Transfer& t);
};

HttpTransport& HttpTransport::Instance() {
    static HttpTransport transport;
    return transport;
}

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {
    // What the I/O thread and freed requests reach must outlive this object.
    MainThread::Pending();
    TaskScheduler::PendingTimers();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
}

HttpTransport::~HttpTransport() {
    Shutdown();
    // Shutdown has joined the thread and freed the transfers, so no easy handle is still attached.
    curl_multi_cleanup(impl_->multi);
    curl_global_cleanup();
}

void HttpTransport::Submit(std::unique_ptr<WebJob> job) {
    // A request that cannot leave the device (an offline build has no
    // backend address) fails from the caller's thread, so the frame its
    // failure lands in does not hang on how the I/O thread is scheduled.
    const auto parts = Url::Parse(job->request.url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        WebResponse response;
        Fail(response, WebError::DataProcessing,
             "Unsupported or malformed URL: " + Url::ForLog(job->request.url));
        job->control->done.store(true);
        if (job->callback)
            MainThread::Post(
                [callback = std::move(job->callback), response = std::move(response)]() mutable {
                    callback(std::move(response));
                });
        return;
    }
    std::lock_guard lock(impl_->mutex);
    // Counted before the lock is released, so Deliver cannot subtract the job first.
    impl_->inFlight.fetch_add(1);
    impl_->incoming.push_back(std::move(job));
    if (!impl_->thread.joinable()) {
        impl_->stopping = false;
        impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
    } else {
        curl_multi_wakeup(impl_->multi);
    }
}

// Only queues the id; Run ends the request on its next pass, and an id no longer in active is
// ignored. A callback still runs, with the error Finish sets.
void HttpTransport::Abort(std::uint64_t id) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->thread.joinable()) return;
    impl_->aborts.push_back(id);
    curl_multi_wakeup(impl_->multi);
}

std::size_t HttpTransport::InFlight() const {
    return impl_->inFlight.load();
}

void HttpTransport::Shutdown() {
    std::thread thread;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->thread.joinable()) return;
        impl_->stopping = true;
        // Moving the thread out under the lock makes a second Shutdown return at the check above
        // instead of joining twice.
        thread = std::move(impl_->thread);
        curl_multi_wakeup(impl_->multi);
    }
    // Joined without the mutex, which Run needs to see stopping and to fill leftovers.
    thread.join();
    // Declared outside the lock below, so the callbacks they own are destroyed after it is
    // released.
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::deque<std::unique_ptr<WebJob>> jobs;
    {
        std::lock_guard lock(impl_->mutex);
        transfers.swap(impl_->leftovers);
        jobs.swap(impl_->incoming);
        impl_->aborts.clear();
        impl_->inFlight.store(0);
    }
    // Their callbacks are dropped here, on the caller's thread, undelivered.
}

void HttpTransport::Impl::Run() {
    for (;;) {
        std::deque<std::unique_ptr<WebJob>> starting;
        std::vector<std::uint64_t> aborting;
        {
            std::lock_guard lock(mutex);
            // Checked before the swap, so jobs not yet taken stay in incoming for Shutdown to
            // drop.
            if (stopping) break;
            starting.swap(incoming);
            aborting.swap(aborts);
        }
        // Jobs start before aborts are handled, so a request submitted and aborted between two
        // passes is found in active.
        for (auto& job : starting) Start(std::move(job));
        for (auto id : aborting) {
            if (active.count(id)) Finish(id, CURLE_ABORTED_BY_CALLBACK, true);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied first, because Finish removes the handle and the message is not valid after
            // that.
            CURLcode result = message->data.result;
            if (t) Finish(t->job->control->id, result, false);
        }
        // Waits for socket activity, a wakeup or the time limit: 10 s when idle, 1 s with
        // transfers active.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 10000 : 1000, nullptr);
    }
    std::lock_guard lock(mutex);
    for (auto& [id, t] : active) {
        // Detached here, while this thread still drives the multi handle; Shutdown frees the
        // transfers after the join.
        curl_multi_remove_handle(multi, t->easy);
        leftovers.push_back(std::move(t));
    }
    active.clear();
}

// Checks the request and builds its curl handle. On false the response already holds the error,
// and Start delivers it as it is.
bool HttpTransport::Impl::Setup(Transfer& t) {
    const WebRequest& r = t.job->request;
    auto parts = Url::Parse(r.url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        Fail(t.response, WebError::DataProcessing,
             "Unsupported or malformed URL: " + Url::ForLog(r.url));
        return false;
    }
    std::string method = Upper(r.method);
    if (!IsToken(method)) {
        Fail(t.response, WebError::DataProcessing, "Invalid HTTP method");
        return false;
    }
    bool hasContentType = false, hasExpect = false;
    for (const auto& [name, value] : r.headers) {
        // A line break in a name or value would add header lines of its own, so the whole request
        // is refused.
        if (!IsToken(name) || !IsSafeValue(value)) {
            Fail(t.response, WebError::DataProcessing, "Invalid request header");
            return false;
        }
        HeaderNameLess less;
        auto same = [&](std::string_view n) { return !less(name, n) && !less(n, name); };
        hasContentType = hasContentType || same("Content-Type");
        hasExpect = hasExpect || same("Expect");
        // curl sends "Name;" as a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // curl's own defaults would change what the caller asked to send.
    if (r.body && !hasContentType) t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    // To curl, a name with nothing after the colon means leaving that header out.
    if (!hasExpect) t.headerList = curl_slist_append(t.headerList, "Expect:");

    if (auto q = r.url.find('?'); q != std::string::npos) {
        t.query = r.url.substr(q + 1, r.url.find('#', q) == std::string::npos
                                          ? std::string::npos
                                          : r.url.find('#', q) - q - 1);
    }

    CURL* e = t.easy = curl_easy_init();
    if (!e) {
        Fail(t.response, WebError::Connection, "Could not create the request");
        return false;
    }
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Run reads this pointer back when the handle finishes. Only the unique_ptr to the Transfer
    // moves, so the address holds.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
    // curl takes -1 as unlimited, so negative counts are raised to 0.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.trustedCertificatesPem.empty()) {
        curl_blob blob{const_cast<char*>(r.trustedCertificatesPem.data()),
                       r.trustedCertificatesPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    double total = r.timeoutSeconds > 0.0 ? r.timeoutSeconds : r.ceilingSeconds;
    // Written so that NaN also falls back to 300. With no timeout and a ceiling of 60, the limit
    // is 60000 ms.
    if (!(total > 0.0)) total = 300.0;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(total));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(std::min(total, r.connectTimeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    // A system proxy must not swallow requests to this machine itself.
    if (IsLoopback(parts->host)) curl_easy_setopt(e, CURLOPT_PROXY, "");

    if (r.body) {
        // curl does not copy the body, which lives in the job until the transfer ends; the
        // explicit size lets it contain zero bytes. Setting it selects POST, so other methods
        // replace the name.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body->data());
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Tells curl to expect no body; naming HEAD as a custom method would leave it waiting for
        // one.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    return true;
}

void HttpTransport::Impl::Start(std::unique_ptr<WebJob> job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    if (!Setup(*t)) {
        Deliver(std::move(t));
        return;
    }
    if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        Fail(t->response, WebError::Connection, "Could not start the request");
        Deliver(std::move(t));
        return;
    }
    auto id = t->job->control->id;
    active.emplace(id, std::move(t));
}

void HttpTransport::Impl::Finish(std::uint64_t id, CURLcode result, bool aborted) {
    auto it = active.find(id);
    if (it == active.end()) return;
    auto t = std::move(it->second);
    active.erase(it);
    // The easy handle must leave the multi handle before the Transfer is destroyed and cleans it
    // up.
    curl_multi_remove_handle(multi, t->easy);

    WebResponse& response = t->response;
    long status = 0;
    // Stays 0 when no response arrived.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (aborted) {
        Fail(response, WebError::Connection, "Request aborted");
    } else if (result == CURLE_OK) {
        if (status >= 400) {
            Fail(response, WebError::Protocol,
                 t->statusLine.empty() ? "HTTP error " + std::to_string(status) : t->statusLine);
        } else if (t->job->request.expectTexture) {
            response.texture = DecodeTexture(response.body);
            if (!response.texture)
                Fail(response, WebError::DataProcessing, "Failed to decode the texture");
        }
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        Fail(response, WebError::Connection, "Request timeout");
    } else {
        // The error buffer, when filled, is more specific than curl's generic text; Scrub then
        // takes the query out.
        std::string text = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result);
        bool decoding = result == CURLE_BAD_CONTENT_ENCODING || result == CURLE_WRITE_ERROR;
        Fail(response, decoding ? WebError::DataProcessing : WebError::Connection, t->Scrub(text));
    }
    Deliver(std::move(t));
}

// Sets done and lowers the count before posting, so the callback finds both up to date. Without a
// callback the response is dropped with the Transfer.
void HttpTransport::Impl::Deliver(std::unique_ptr<Transfer> t) {
    auto& job = *t->job;
    job.control->done.store(true);
    inFlight.fetch_sub(1);
    if (!job.callback) return;
    MainThread::Post(
        [callback = std::move(job.callback), response = std::move(t->response)]() mutable {
            callback(std::move(response));
        });
}

}  // namespace engine::detail

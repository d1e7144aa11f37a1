#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace engine {

// How a request failed, as callers tell failures apart.
enum class WebError {
    None,
    // No complete answer: refused, unreachable, TLS failure, time-out, dropped, aborted.
    Connection,
    // The server answered with a status of 400 or more (the body is still there).
    Protocol,
    // The request could not be built (bad URL, bad header) or the answer not
    // decoded (bad content encoding, not an image for a texture download).
    DataProcessing,
};
const char* ToString(WebError error);

// Header names compare without regard to case.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
using WebHeaders = std::map<std::string, std::string, HeaderNameLess>;

// What a texture download found out about the image; its bytes are the body.
struct WebTexture {
    int width = 0;
    int height = 0;
    std::string format;  // "png" or "jpeg"
};

struct WebResponse {
    long status = 0;     // 0 when no answer came
    WebHeaders headers;  // a repeated header's values joined with ", "
    std::string body;    // raw bytes, after any content encoding is undone
    WebError error = WebError::None;
    // Empty on success. Never contains the URL's query.
    std::string errorMessage;
    std::optional<WebTexture> texture;  // texture downloads that decoded

    bool IsSuccess() const { return error == WebError::None; }
    // The header's value, or "" when absent.
    std::string Header(std::string_view name) const;
};

namespace detail {
struct WebRequestControl;
}

// Aborts a request in flight. Empty for a request that was never sent.
class WebRequestHandle {
public:
    WebRequestHandle() = default;
    // The request ends at once with a connection error "Request aborted"
    // (still delivered through its callback); nothing happens when it has
    // already finished.
    void Abort() const;
    // True once the request has finished on the I/O thread (its completion
    // may still wait for the next MainThread::Drain).
    bool IsDone() const;
    explicit operator bool() const { return control_ != nullptr; }

private:
    friend class WebRequest;
    explicit WebRequestHandle(std::shared_ptr<detail::WebRequestControl> control)
        : control_(std::move(control)) {}
    std::shared_ptr<detail::WebRequestControl> control_;
};

// One HTTP(S) request, a plain value to fill in and send. All requests share
// one I/O thread (a curl multi handle); completions are delivered on the main
// thread through MainThread, in the order the requests finished. TLS
// certificates and host names are always verified; only http and https are
// spoken, redirects included.
class WebRequest {
public:
    std::string method = "GET";
    std::string url;
    // Sent in this order; names and values may not contain CR, LF or NUL.
    std::vector<std::pair<std::string, std::string>> headers;
    // Absent: nothing is uploaded. Present (even empty): sent as the body.
    std::optional<std::string> body;
    // Seconds for the whole request; 0 means the caller set none, and then
    // `ceilingSeconds` bounds it, so no request hangs for ever.
    double timeoutSeconds = 0.0;
    double connectTimeoutSeconds = 30.0;
    double ceilingSeconds = 300.0;
    int maxRedirects = 8;
    // Certificates (PEM) to trust instead of the system's store; for tests
    // against a loopback server with its own certificate.
    std::string trustedCertificatesPem;
    // Decode the answer as a PNG or JPEG image (see WebResponse::texture); an
    // answer that is not one is a data-processing error.
    bool expectTexture = false;

    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body);
    static WebRequest Put(std::string url, std::string body);
    static WebRequest GetTexture(std::string url);

    // Replaces a header of the same name (any case) or appends it.
    void SetHeader(std::string name, std::string value);

    // Sends a copy of this request; `onDone` runs once on the main thread.
    using Callback = std::function<void(WebResponse)>;
    WebRequestHandle Send(Callback onDone) const;
    // The coroutine form. Failures arrive in the response, never as
    // exceptions; canceling `token` aborts the request and cancels the task
    // (OperationCanceledException).
    Task<WebResponse> SendAsync(CancellationToken token = {}) const;

    // Requests sent and not yet finished on the I/O thread.
    static std::size_t InFlight();
    // Drops every request in flight without delivering it and joins the I/O
    // thread (a later Send starts it again). Called on the main thread at
    // quit; also runs at exit.
    static void Shutdown();
};

}  // namespace engine

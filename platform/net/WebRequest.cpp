/*
 * Turns a WebRequest value into a job for the shared HttpTransport and hands back a handle to it.
 * Send copies the request and its callback into the job; job and handle share one control block
 * with the request's id and done flag. SendAsync takes the same route through StartTask, whose
 * callback completes a task, and ties the token to the handle's Abort.
 */
#include "platform/net/WebRequest.h"

#include <atomic>
#include <cctype>

#include "platform/async/TaskCompletionSource.h"
#include "platform/net/HttpTransport.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextRequestId{1};

// Starts the request with a completion source that only its callback holds,
// so a request dropped undelivered frees whoever awaits it.
std::pair<Task<WebResponse>, WebRequestHandle> StartTask(const WebRequest& request) {
    TaskCompletionSource<WebResponse> source;
    auto task = source.GetTask();
    auto handle =
        request.Send([source](WebResponse response) { source.TrySetResult(std::move(response)); });
    return {std::move(task), std::move(handle)};
}

}  // namespace

const char* ToString(WebError error) {
    switch (error) {
        case WebError::None:
            return "None";
        case WebError::Connection:
            return "Connection";
        case WebError::Protocol:
            return "Protocol";
        case WebError::DataProcessing:
            return "DataProcessing";
    }
    return "Unknown";
}

// Compares lower-cased bytes, and on a common prefix the shorter name sorts first, so "Accept"
// comes before "Accept-Encoding". The cast to unsigned char is needed because tolower is undefined
// for negative values.
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::string WebResponse::Header(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

void WebRequestHandle::Abort() const {
    if (control_ && !control_->done.load()) detail::HttpTransport::Instance().Abort(control_->id);
}

// An empty handle reports false, the same as a request still running.
bool WebRequestHandle::IsDone() const {
    return control_ && control_->done.load();
}

WebRequest WebRequest::Get(std::string url) {
    WebRequest r;
    r.url = std::move(url);
    return r;
}

WebRequest WebRequest::Post(std::string url, std::string body) {
    WebRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    return r;
}

WebRequest WebRequest::Put(std::string url, std::string body) {
    WebRequest r = Post(std::move(url), std::move(body));
    r.method = "PUT";
    return r;
}

WebRequest WebRequest::GetTexture(std::string url) {
    WebRequest r = Get(std::move(url));
    r.expectTexture = true;
    return r;
}

// Two names are equal when neither sorts before the other. The first match keeps its place and its
// spelling: setting "content-type" over "Content-Type" changes the value alone.
void WebRequest::SetHeader(std::string name, std::string value) {
    HeaderNameLess less;
    for (auto& [n, v] : headers) {
        if (!less(n, name) && !less(name, n)) {
            v = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::move(name), std::move(value));
}

// The job gets its own copy, so this request may be changed or destroyed once Send returns.
WebRequestHandle WebRequest::Send(Callback onDone) const {
    auto control = std::make_shared<detail::WebRequestControl>();
    control->id = nextRequestId.fetch_add(1);
    auto job = std::make_unique<detail::WebJob>();
    job->request = *this;
    job->callback = std::move(onDone);
    job->control = control;
    detail::HttpTransport::Instance().Submit(std::move(job));
    return WebRequestHandle(std::move(control));
}

// A token that is already canceled throws before anything is sent. Afterwards the registered
// callback holds its own copy of the handle, with which it can abort the transfer.
Task<WebResponse> WebRequest::SendAsync(CancellationToken token) const {
    token.ThrowIfCancellationRequested();
    auto [task, handle] = StartTask(*this);
    auto abortOnCancel = token.Register([handle = handle] { handle.Abort(); });
    co_return co_await task.WithCancellation(token);
}

std::size_t WebRequest::InFlight() {
    return detail::HttpTransport::Instance().InFlight();
}

void WebRequest::Shutdown() {
    detail::HttpTransport::Instance().Shutdown();
}

}  // namespace engine

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/net/WebRequest.h"

namespace engine::detail {

// Shared by a request's handle and the transport.
struct WebRequestControl {
    std::uint64_t id = 0;
    std::atomic<bool> done{false};
};

struct WebJob {
    WebRequest request;
    WebRequest::Callback callback;
    std::shared_ptr<WebRequestControl> control;
};

// The one I/O thread of web requests, driving a curl multi handle. Started on
// the first Submit; Shutdown (or exit) joins it. Internal to WebRequest.
class HttpTransport {
public:
    static HttpTransport& Instance();

    void Submit(std::unique_ptr<WebJob> job);
    void Abort(std::uint64_t id);
    std::size_t InFlight() const;
    void Shutdown();

    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;
    ~HttpTransport();

private:
    HttpTransport();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::detail

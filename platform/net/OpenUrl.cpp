/*
 * Keeps the opened URLs in one process-wide list behind a mutex. Open appends under the lock and
 * logs after releasing it, History returns a copy, and ClearHistory empties the list.
 */
#include "platform/net/OpenUrl.h"

#include <mutex>

#include "platform/Log.h"
#include "platform/net/Url.h"

namespace engine {
namespace {

struct Opened {
    std::mutex mutex;
    std::vector<std::string> urls;
};

Opened& TheOpened() {
    static Opened opened;
    return opened;
}

}  // namespace

void OpenUrl::Open(std::string_view url) {
    {
        auto& o = TheOpened();
        std::lock_guard lock(o.mutex);
        o.urls.emplace_back(url);
    }
    Log::Info("Open URL: " + Url::ForLog(url));
}

std::vector<std::string> OpenUrl::History() {
    auto& o = TheOpened();
    std::lock_guard lock(o.mutex);
    return o.urls;
}

void OpenUrl::ClearHistory() {
    auto& o = TheOpened();
    std::lock_guard lock(o.mutex);
    o.urls.clear();
}

}  // namespace engine

/*
 * Starts the inbox requests through one shared InboxOps and logs those that fail to start.
 */
#include "social/inbox/InboxApi.h"

#include <exception>

#include "sdk/TarvelonLog.h"
#include "social/core/FailureMessage.h"

namespace M = TarvelonSocial::Model;

namespace {

// Catches only what start() throws while it runs. A task that fails later has already been
// returned, so its error passes by unlogged here.
template <class Start>
auto Started(const char* logPrefix, const Start& start) -> decltype(start()) {
    try {
        return start();
    } catch (...) {
        TarvelonLog::LogError("InboxApi", logPrefix + FailureMessage(std::current_exception()));
        throw;
    }
}

}  // namespace

InboxApi& InboxApi::Instance() {
    static InboxApi instance;
    return instance;
}

engine::Task<std::optional<M::InboxResponse>> InboxApi::GetInboxAsync() {
    return Started("Error getting inbox: ",
                   [&] { return ops_.GetInboxAsync(M::GetInboxRequest()); });
}

engine::Task<void> InboxApi::MarkAsReadAsync(std::int32_t itemId) {
    // Capturing itemId by reference works because Started runs the lambda before it returns.
    return Started("Error marking as read: ", [&] {
        M::MarkAsReadRequest request;
        request.id = itemId;
        return ops_.MarkAsReadAsync(request);
    });
}

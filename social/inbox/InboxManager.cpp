/*
 * Ends the chain of inbox calls for a game: awaits the service, and turns any exception into a log
 * line and a plain result.
 */
#include "social/inbox/InboxManager.h"

#include <exception>

#include "sdk/TarvelonLog.h"
#include "social/core/FailureMessage.h"
#include "social/inbox/InboxService.h"

namespace M = TarvelonSocial::Model;

engine::Task<std::vector<M::InboxItem>> InboxManager::GetInbox() {
    try {
        co_return co_await InboxService::GetInboxAsync();
    } catch (...) {
        TarvelonLog::LogError("InboxManager",
                              "Error getting inbox: " + FailureMessage(std::current_exception()));
    }
    // Reached only after a failure, so callers can't tell a failed fetch from an empty inbox.
    co_return std::vector<M::InboxItem>{};
}

engine::Task<bool> InboxManager::MarkAsRead(std::int32_t itemId) {
    try {
        co_await InboxService::MarkAsReadAsync(itemId);
        // Reached only if the await didn't throw.
        co_return true;
    } catch (...) {
        TarvelonLog::LogError("InboxManager", "Error marking inbox item as read: " +
                                                  FailureMessage(std::current_exception()));
    }
    co_return false;
}

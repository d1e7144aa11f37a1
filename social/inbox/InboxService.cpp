/*
 * Awaits the API calls and gives their failures one shape: logged, then thrown again as an
 * InboxOperationException with a fixed text and the original inside.
 */
#include "social/inbox/InboxService.h"

#include <exception>
#include <optional>
#include <utility>

#include "sdk/TarvelonLog.h"
#include "social/core/FailureMessage.h"
#include "social/core/SocialExceptions.h"
#include "social/inbox/InboxApi.h"

namespace M = TarvelonSocial::Model;

engine::Task<std::vector<M::InboxItem>> InboxService::GetInboxAsync() {
    try {
        std::optional<M::InboxResponse> answer = co_await InboxApi::Instance().GetInboxAsync();
        // Two things can be missing: the whole answer, or just its "items". Both count as an empty
        // inbox, not as a failure.
        if (!answer || !answer->items) co_return std::vector<M::InboxItem>{};
        // The answer is a local about to go, so its list is moved out rather than copied.
        co_return std::move(*answer->items);
    } catch (...) {
        const std::exception_ptr cause = std::current_exception();
        TarvelonLog::LogError("InboxService", "Error getting inbox: " + FailureMessage(cause));
        throw InboxOperationException("Failed to retrieve inbox", cause);
    }
}

engine::Task<void> InboxService::MarkAsReadAsync(std::int32_t itemId) {
    try {
        co_await InboxApi::Instance().MarkAsReadAsync(itemId);
    } catch (...) {
        const std::exception_ptr cause = std::current_exception();
        TarvelonLog::LogError("InboxService",
                              "Error marking inbox item as read: " + FailureMessage(cause));
        // An InboxOperationException from below is wrapped as well, so the status text is found in
        // the inner exception, not in this one.
        throw InboxOperationException("Failed to mark inbox item as read", cause);
    }
}

#pragma once

#include <cstdint>
#include <vector>

#include "platform/async/Task.h"
#include "social/inbox/InboxRecords.h"

// The inbox as lists; every failure is logged under "InboxService" and
// thrown as an InboxOperationException whose inner exception is the cause.
class InboxService {
public:
    // A new list; empty when the answer holds no items.
    static engine::Task<std::vector<TarvelonSocial::Model::InboxItem>> GetInboxAsync();
    static engine::Task<void> MarkAsReadAsync(std::int32_t itemId);
};

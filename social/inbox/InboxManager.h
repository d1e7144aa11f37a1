#pragma once

#include <cstdint>
#include <vector>

#include "platform/async/Task.h"
#include "social/inbox/InboxRecords.h"

// What a game calls: never throws. A failure is logged under "InboxManager"
// and gives an empty list or false.
class InboxManager {
public:
    static engine::Task<std::vector<TarvelonSocial::Model::InboxItem>> GetInbox();
    // True when the backend accepted it.
    static engine::Task<bool> MarkAsRead(std::int32_t itemId);
};

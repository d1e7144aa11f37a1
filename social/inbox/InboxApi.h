#pragma once

#include <cstdint>
#include <optional>

#include "platform/async/Task.h"
#include "social/inbox/InboxOps.h"

// Builds the inbox's request records. A failure while starting a request is
// logged under "InboxApi" and thrown from the call; failures of the running
// request come through the task. One instance.
class InboxApi {
public:
    static InboxApi& Instance();

    engine::Task<std::optional<TarvelonSocial::Model::InboxResponse>> GetInboxAsync();
    engine::Task<void> MarkAsReadAsync(std::int32_t itemId);

private:
    InboxOps ops_;
};

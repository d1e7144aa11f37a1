#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The Android store's in-app review calls, as the store review uses them.
// Task completions arrive on a platform thread.
struct ReviewInfo {
    std::string token;
};

// A finished platform task.
class IReviewTask {
public:
    virtual ~IReviewTask() = default;
    virtual bool IsSuccessful() const = 0;
    virtual std::shared_ptr<ReviewInfo> GetResult() const = 0;
    // The exception's message; none when the task has no exception. May throw.
    virtual std::optional<std::string> GetExceptionMessage() const = 0;
};

using ReviewTaskListener = std::function<void(const IReviewTask&)>;

class IReviewManager {
public:
    virtual ~IReviewManager() = default;
    // Each may throw; the listener runs once, when the task completes.
    virtual void RequestReviewFlow(ReviewTaskListener onComplete) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, ReviewTaskListener onComplete) = 0;
};

class IStoreReviewPlatform {
public:
    virtual ~IStoreReviewPlatform() = default;
    // Throws when there is no current activity or the store's review classes
    // are missing.
    virtual std::shared_ptr<IReviewManager> CreateReviewManager() = 0;
};

// This machine: no activity and no store.
class NoStoreReviewPlatform : public IStoreReviewPlatform {
public:
    std::shared_ptr<IReviewManager> CreateReviewManager() override;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The header-bidding SDK: asks its exchange for a bid before the mediation
// SDK loads a unit, whose answer (or error) the mediation SDK then carries.
// Answers come on the main thread, never inside the request.
class IHeaderBiddingSdk {
public:
    virtual ~IHeaderBiddingSdk() = default;

    virtual void Init(const std::string& appId) = 0;
    // The mediation SDK that the bids are for.
    virtual void SetAdNetwork(const std::string& network) = 0;
    virtual void SetCustomRichMediaPolicy(const std::vector<std::string>& supportedVersions) = 0;

    using OnSuccess = std::function<void(const std::string& response)>;
    using OnFailure = std::function<void(const std::string& message)>;
    virtual void RequestVideo(const std::string& slotId, int width, int height, OnSuccess onSuccess,
                              OnFailure onFailure) = 0;
    virtual void RequestBanner(const std::string& slotId, int width, int height,
                               OnSuccess onSuccess, OnFailure onFailure) = 0;
};

// The process-wide slot; on a machine without the SDK every request fails
// (next frame) as it would without network.
class HeaderBiddingSdk {
public:
    static IHeaderBiddingSdk& Current();
    // Null puts the offline stand-in back.
    static void Set(std::shared_ptr<IHeaderBiddingSdk> sdk);
};

}  // namespace engine

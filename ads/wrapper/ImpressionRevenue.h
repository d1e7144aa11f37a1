#pragma once

#include <string>
#include <string_view>

#include "sdk/ITarvelonAdapter.h"

// Names of the paid-impression report that the outside services define.
namespace ImpressionRevenue {
// The format texts of the wrapper's revenue-paid handlers.
inline constexpr const char* Fullscreen = "Fullscreen";
inline constexpr const char* RewardedVideo = "Rewarded Video";
inline constexpr const char* Banner = "Banner";
inline constexpr const char* Currency = "USD";
// The analytics service's identifier of the mediation platform.
inline constexpr const char* AdPlatform = "mendora";
inline constexpr const char* AdImpressionEvent = "ad_impression";
inline constexpr const char* CustomAdImpressionEvent = "custom_ad_impression";

// The parent-firm publishing service's format of a format text; Unknown for any other text.
inline HXAdFormat HXAdFormatOf(std::string_view format) {
    if (format == Fullscreen) return HXAdFormat::Interstitial;
    if (format == RewardedVideo) return HXAdFormat::Rewarded;
    if (format == Banner) return HXAdFormat::Banner;
    return HXAdFormat::Unknown;
}
}  // namespace ImpressionRevenue

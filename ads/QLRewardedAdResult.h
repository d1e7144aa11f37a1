#pragma once

// How a rewarded ad ended, as the ad-mediation wrapper reports it.
enum class QLRewardedAdResult { Failed = 0, Skipped = 1, Finished = 2 };

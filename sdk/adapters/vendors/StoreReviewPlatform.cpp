/*
 * Refuses every request for a review manager by throwing, so callers must catch.
 */
#include "sdk/adapters/vendors/StoreReviewPlatform.h"

#include <stdexcept>

std::shared_ptr<IReviewManager> NoStoreReviewPlatform::CreateReviewManager() {
    throw std::runtime_error("no current activity");
}

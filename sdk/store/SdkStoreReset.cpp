/*
 * Puts the store's shared state back for tests by calling each class's own reset and then clearing
 * the offer listener.
 */
#include "sdk/store/SdkStoreReset.h"

#include "sdk/Tarvelon.h"
#include "sdk/store/OfferAssetManager.h"
#include "sdk/store/TarvelonPayments.h"
#include "sdk/store/TarvelonSocialIntegration.h"
#include "sdk/store/TarvelonStorageManager.h"

void ResetSdkStoreForTests() {
    TarvelonStorageManager::ResetForTests();
    TarvelonSocialIntegration::ResetForTests();
    TarvelonPayments::ResetForTests();
    OfferAssetManager::ResetForTests();
    Tarvelon::SetOfferListener(nullptr);
}

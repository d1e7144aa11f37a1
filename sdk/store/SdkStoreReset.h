#pragma once

// Back to what a new process starts from: storage, social follow, payments,
// offers and the offer listener. For tests.
void ResetSdkStoreForTests();

/*
 * Holds the thresholds that open tutorial steps as plain numbers, with times as floats and counts
 * and money as ints. The struct declares each field with a default of 0, and the record list below
 * names the same fields for the JSON reader.
 */
#pragma once

#include "platform/JsonRead.h"

// The remote document "Onboarding". A present document replaces every
// threshold: a member it lacks reads 0.
struct TutorialRemoteConfig {
    int upgradeUnlockMoney = 0;
    int upgradeUnlockTableCount = 0;
    float upgradeUnlockTime = 0.0f;
    int dailyQuestUnlockTableCount = 0;
    int dailyQuestUnlockMoney = 0;
    float dailyQuestUnlockTime = 0.0f;
    int mapStationUnlockTableCount = 0;
    int mapStationUnlockMoney = 0;
    float mapStationUnlockTime = 0.0f;
    int landUnlockTableCount = 0;
    int landUnlockMoney = 0;
    float landUnlockTime = 0.0f;
    int kioskUnlockMoney = 0;
    float kioskUnlockTime = 0.0f;
};
// A new threshold has to be added here as well as in the struct, spelled the same; otherwise the
// document's value would not reach it.
ENGINE_JSON_RECORD(TutorialRemoteConfig, upgradeUnlockMoney, upgradeUnlockTableCount,
                   upgradeUnlockTime, dailyQuestUnlockTableCount, dailyQuestUnlockMoney,
                   dailyQuestUnlockTime, mapStationUnlockTableCount, mapStationUnlockMoney,
                   mapStationUnlockTime, landUnlockTableCount, landUnlockMoney, landUnlockTime,
                   kioskUnlockMoney, kioskUnlockTime)

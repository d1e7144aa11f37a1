/*
 * Scans the desks in list order and skips absent ones before reading their type.
 */
#include "growth/ReceptionFinder.h"

#include "growth/Reception.h"

Reception* ReceptionFinder::GetReception(PlatformType type) const {
    for (const auto& reception : receptions)
        if (reception && reception->platformType == type) return reception.Get();
    return nullptr;
}

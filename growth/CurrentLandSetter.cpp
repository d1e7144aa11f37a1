/*
 * Publishes the scene's land as MapTransition's static current land at start.
 */
#include "growth/CurrentLandSetter.h"

#include "growth/MapTransition.h"

void CurrentLandSetter::Start() {
    MapTransition::currentLand = land;
}

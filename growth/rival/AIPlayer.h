#pragma once

#include "growth/rival/AIBase.h"

// The rival character of the world map.
class AIPlayer : public AIBase {};

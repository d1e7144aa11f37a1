#pragma once

#include <cstdint>

namespace engine::detail {

// How many objects have died since the process started. A reader that
// remembers it can tell that no weak reference went absent in between
// without asking each one.
uint64_t ObjectDeathCount();

}  // namespace engine::detail

#pragma once

#include "platform/Component.h"

// Marks a resource box object. Boxes are matched by their object tag.
class Resource : public engine::Component {};

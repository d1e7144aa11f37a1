#pragma once

#include "platform/Component.h"

class FlowerDecorationObject;

// A flower variant of a pot (a direct child of it): the flower it shows.
class FlowerSettings : public engine::Component {
public:
    // May be absent: a variant shown for no flower.
    const FlowerDecorationObject* flowerDecorationObject = nullptr;
};

#pragma once

#include "platform/Component.h"

class PaintingDecorationObject;

// A painting variant of a holder (a direct child of it): the painting it shows.
class PaintingSettings : public engine::Component {
public:
    // May be absent: a variant shown for no painting.
    const PaintingDecorationObject* paintingDecorationObject = nullptr;
};

#pragma once

#include <memory>

#include "growth/rival/AIBase.h"
#include "platform/Component.h"

// A mission component: each call makes a fresh record, with fresh random
// choices, bound to the character.
class MissionBase : public engine::Component {
public:
    virtual std::shared_ptr<AIBase::MissionData> Exacute(AIBase& character) = 0;
};

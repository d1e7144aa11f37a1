/*
 * Holds the raw worker and platform pointers that Start passes to the first state.
 */
#pragma once

#include "core/StateMachine.h"

class PlatformBase;
class ResourceWorker;

class ResourceWorkerStateMachine : public StateMachine {
public:
    ResourceWorker* rw;
    PlatformBase* p;

    ResourceWorkerStateMachine(ResourceWorker* rw, PlatformBase* p) : rw(rw), p(p) {}
    void Start() override;
};

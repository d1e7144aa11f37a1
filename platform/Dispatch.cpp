#include "platform/Dispatch.h"

#include "platform/EngineInternals.h"

namespace engine {

DispatchScope::DispatchScope() {
    if (Engine* e = Engine::TryCurrent()) ++e->In().dispatchDepth;
}

DispatchScope::~DispatchScope() {
    // An engine made or torn down inside the scope never saw its opening.
    if (Engine* e = Engine::TryCurrent(); e && e->In().dispatchDepth > 0) --e->In().dispatchDepth;
}

bool DispatchScope::Active() {
    Engine* e = Engine::TryCurrent();
    return e && e->In().dispatchDepth > 0;
}

}  // namespace engine

/*
 * Passes Start on to CustomerBase and adds nothing of its own.
 */
#include "core/service/RivalVipCustomer.h"

void RivalVipCustomer::Start() {
    CustomerBase::Start();
}

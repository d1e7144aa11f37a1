/*
 * Announces the table on start, so that its platform lists it.
 */
#include "core/service/RivalTable.h"

void RivalTable::Start() {
    OnTableActivated.Invoke(this);
}

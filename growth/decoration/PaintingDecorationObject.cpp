/*
 * Announces a painting for a platform through the decoration manager's painting event.
 */
#include "growth/decoration/PaintingDecorationObject.h"

#include "growth/decoration/DecorationManager.h"

void PaintingDecorationObject::Apply(PlatformType p, bool isPreview) const {
    DecorationManager::onChangePainting.Invoke(p, this, isPreview);
}

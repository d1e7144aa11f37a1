#pragma once

namespace engine {
class RectTransform;
}

// The endless animations of a buy panel on the map (a land's, a kiosk's):
// the background lights turn a full circle about z every 10 s, the sale
// picture swells to 1.2 and back in 1 s each way. Restarts them when they
// run already; either may be null.
void PlaySalePanelAnimation(engine::RectTransform* bgLights, engine::RectTransform* saleImage);

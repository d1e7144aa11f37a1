/*
 * Ties the fields of a waiter row to children of the row's own transform by name, so the strings
 * here must match the row template: renaming a child there means changing its string too.
 */
#include "growth/WaiterButtonProperties.h"

#include "core/purchase/TemplateChild.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void WaiterButtonProperties::BindOwnChildren() {
    BindTemplateChild(waiterImage, transform, "WaiterImage");
    BindTemplateChild(waiterName, transform, "WaiterName");
    BindTemplateChild(waiterPriceText, transform, "PriceText");
    BindTemplateChild(waiterPriceWithAdText, transform, "AdPriceText");
    BindTemplateChild(okButton, transform, "OkButton");
    BindTemplateChild(buyButton, transform, "BuyButton");
    BindTemplateChild(buyWithAdButton, transform, "BuyWithAdButton");
}

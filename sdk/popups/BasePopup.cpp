/*
 * Hands the popup's widgets to the style applier and then its picture slot to the image loader,
 * both under the same popup type.
 */
#include "sdk/popups/BasePopup.h"

#include "sdk/popups/PopupGameImageLoader.h"
#include "sdk/popups/PopupStyleApplier.h"

void BasePopup::ApplyStyle(PopupType type) {
    PopupStyleApplier::ApplyToBasePopup(type, popupBackgroundImage.Get(), buttonAreaImage.Get(),
                                        buttonImage.Get(), titleBackgroundImage.Get(), titleTexts,
                                        dividers);
    PopupGameImageLoader::SetupGameImage(type, gameImage.Get());
}

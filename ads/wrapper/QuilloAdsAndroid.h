#pragma once

#include <functional>
#include <memory>

// The publisher's native ads controller ("com.quilloads.QuilloAdsController").
class IQuilloAdsController {
public:
    virtual ~IQuilloAdsController() = default;
    // "convertDpToPixel"
    virtual float convertDpToPixel(float dp) = 0;
};

// The static bridge to the native ads controller. Init creates the
// controller (its "create" with the current activity) and keeps it; a
// failure is written to the engine log and leaves no controller.
class QuilloAdsAndroid {
public:
    // May throw, as the native call may.
    using ControllerFactory = std::function<std::shared_ptr<IQuilloAdsController>()>;

    static void Init();
    // Pixels for `dp`; the dp unchanged without a controller.
    static float ConvertDpToPixel(float dp);

    // The default factory converts with the engine screen's density.
    static void SetControllerFactory(ControllerFactory factory);
    static IQuilloAdsController* Controller();
    // No controller, the default factory. For tests.
    static void Reset();
};

/*
 * Converts dp to pixels through a replaceable controller. The current factory and the controller
 * it made live in two function-local statics, and Init is the step that turns one into the other.
 * A factory set later therefore has no effect until Init runs again.
 */
#include "ads/wrapper/QuilloAdsAndroid.h"

#include "platform/Log.h"
#include "platform/render/Screen.h"

namespace {

class ScreenDensityController : public IQuilloAdsController {
public:
    // 160 dpi is Android's baseline density, where one dp is one pixel. At 320 dpi, 10 dp gives 10
    // * 320 / 160 = 20 pixels.
    float convertDpToPixel(float dp) override { return dp * engine::Screen::dpi() / 160.0f; }
};

QuilloAdsAndroid::ControllerFactory DefaultFactory() {
    return [] { return std::make_shared<ScreenDensityController>(); };
}

QuilloAdsAndroid::ControllerFactory& Factory() {
    static QuilloAdsAndroid::ControllerFactory factory = DefaultFactory();
    return factory;
}

std::shared_ptr<IQuilloAdsController>& Held() {
    static std::shared_ptr<IQuilloAdsController> controller;
    return controller;
}

}  // namespace

void QuilloAdsAndroid::Init() {
    try {
        // An empty factory is allowed and leaves no controller.
        Held() = Factory() ? Factory()() : nullptr;
    } catch (const std::exception& e) {
        // Drops a controller kept from an earlier Init, so a failed one does not leave the old one
        // in use.
        Held().reset();
        engine::Log::Error(std::string("QuilloAdsAndroid: ") + e.what());
    }
}

float QuilloAdsAndroid::ConvertDpToPixel(float dp) {
    return Held() ? Held()->convertDpToPixel(dp) : dp;
}

void QuilloAdsAndroid::SetControllerFactory(ControllerFactory factory) {
    Factory() = std::move(factory);
}

IQuilloAdsController* QuilloAdsAndroid::Controller() {
    return Held().get();
}

void QuilloAdsAndroid::Reset() {
    Held().reset();
    Factory() = DefaultFactory();
}

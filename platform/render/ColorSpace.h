#pragma once

namespace engine {

// How the project renders colours: in gamma space, or in linear space, where
// colours authored in gamma space must be converted (Color::linear) before
// they reach a shader. A project setting, the same for the whole run.
enum class ColorSpace { Gamma, Linear };

class QualitySettings {
public:
    static ColorSpace activeColorSpace() { return colorSpace_; }
    // Set by the project at start-up (and by tests); gamma by default.
    static void SetActiveColorSpace(ColorSpace space) { colorSpace_ = space; }

private:
    static inline ColorSpace colorSpace_ = ColorSpace::Gamma;
};

}  // namespace engine

#pragma once

// Which backend environment the social client talks to.
enum class TarvelonEnvironment { Development = 0, Production = 1 };

struct SocialConfig {
    TarvelonEnvironment tarvelonEnvironment = TarvelonEnvironment::Production;

    SocialConfig() = default;
    explicit SocialConfig(TarvelonEnvironment environment) : tarvelonEnvironment(environment) {}
};

#include "sdk/events/VersionCheckUtils.h"

#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"

VersionCheckUtils& VersionCheckUtils::GetInstance() {
    static VersionCheckUtils instance;
    return instance;
}

VersionCheckUtils::VersionCheckUtils()
    : MendoraVersion(VersionMendora::MENDORA_VERSION),
      EngineVersion(Utils::Device().engineVersion) {}

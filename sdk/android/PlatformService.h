#pragma once

#include <memory>
#include <string>

// A plain native pop-up.
class IPlatformService {
public:
    virtual ~IPlatformService() = default;
    virtual void ShowPopUp(const std::string& title, const std::string& message) = 0;
};

// Shows the pop-up as the native consent dialog: the title as its subview
// type, the message as its text, every other text empty.
class AndroidPlatformService : public IPlatformService {
public:
    void ShowPopUp(const std::string& title, const std::string& message) override;
};

class PlatformServiceFactory {
public:
    static std::unique_ptr<IPlatformService> GetPlatformService();
};

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The outside customer-support SDK, as the support-desk adapter uses it.
// Configuration maps keep their member order.
class ISupportDeskSdk {
public:
    virtual ~ISupportDeskSdk() = default;
    virtual void Install(const std::string& appId, const std::string& domain,
                         const nlohmann::ordered_json& config) = 0;
    virtual void ShowConversation(const nlohmann::ordered_json& config) = 0;
    virtual void ShowFAQs(const nlohmann::ordered_json& config) = 0;
};

// Records what it was asked to install and open.
class RecordingSupportDeskSdk : public ISupportDeskSdk {
public:
    struct Screen {
        std::string kind;  // "conversation" or "faqs"
        nlohmann::ordered_json config;
    };
    struct Installed {
        std::string appId;
        std::string domain;
        nlohmann::ordered_json config;
    };

    std::optional<Installed> installed;
    std::vector<Screen> opened;

    void Install(const std::string& appId, const std::string& domain,
                 const nlohmann::ordered_json& config) override {
        installed = Installed{appId, domain, config};
    }
    void ShowConversation(const nlohmann::ordered_json& config) override {
        opened.push_back({"conversation", config});
    }
    void ShowFAQs(const nlohmann::ordered_json& config) override {
        opened.push_back({"faqs", config});
    }
};

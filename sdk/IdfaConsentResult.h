#pragma once

#include <string>
#include <utility>

// The result of the advertising-id consent dialog, filled by the native
// consent callbacks. Main thread.
class IdfaConsentResult {
public:
    enum class Status { Waiting = 0, Resolved = 1 };

    static IdfaConsentResult& GetInstance() {
        static IdfaConsentResult instance;
        return instance;
    }

    Status GetStatus() const { return _status; }
    void SetStatus(Status status) { _status = status; }
    const std::string& GetIdfaResultValue() const { return _idfaResultValue; }
    void SetIdfaResultValue(std::string value) { _idfaResultValue = std::move(value); }
    // For tests.
    void Reset() { *this = IdfaConsentResult(); }

private:
    IdfaConsentResult() = default;
    Status _status = Status::Waiting;
    std::string _idfaResultValue;
};

#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "chat/IWebSocketClient.h"

namespace chattest {

// A transport whose state and sends the test sets. A failing send raises
// OnError and fails, as the native transport does, while the state stays.
class ScriptedWebSocketClient : public IWebSocketClient {
public:
    WebSocketState state = WebSocketState::Closed;
    bool failSends = false;
    std::vector<std::string> sent;       // texts that went out
    std::vector<std::string> attempted;  // every text handed over, sent or not
    int sendAttempts = 0;
    std::vector<std::pair<std::string, Headers>> connects;
    int closes = 0;
    int disposes = 0;

    WebSocketState State() const override { return state; }

    engine::Task<void> ConnectAsync(std::string url, Headers headers) override {
        connects.emplace_back(std::move(url), std::move(headers));
        Open();
        return engine::Task<void>::CompletedTask();
    }
    engine::Task<void> CloseAsync() override {
        ++closes;
        state = WebSocketState::Closed;
        return engine::Task<void>::CompletedTask();
    }
    engine::Task<void> SendTextAsync(std::string data) override {
        ++sendAttempts;
        attempted.push_back(data);
        if (failSends) {
            OnError.Invoke("Send Error: broken pipe");
            return engine::Task<void>::FromException(
                std::make_exception_ptr(std::runtime_error("broken pipe")));
        }
        sent.push_back(std::move(data));
        return engine::Task<void>::CompletedTask();
    }
    void Dispose() override { ++disposes; }

    void Open() {
        state = WebSocketState::Open;
        OnOpen.Invoke();
    }
    void Deliver(const std::string& text) {
        OnMessage.Invoke(std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

}  // namespace chattest

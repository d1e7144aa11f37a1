#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/IWebSocketClient.h"
#include "platform/Engine.h"
#include "platform/HostTime.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Time.h"
#include "platform/async/Task.h"
#include "sdk/TarvelonLog.h"
#include "support/HangDeadline.h"

namespace chattest {

// A running engine, the SDK logger on (its lines reach `log`), and frame
// stepping that waits for the network instead of spinning.
class ChatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::MainThread::Drain();
        TarvelonLog::ResetForTests();
        TarvelonLog::GetInstance(TarvelonLogLevel::Debug);
        engine_.emplace();
    }
    void TearDown() override {
        engine_.reset();
        engine::MainThread::Drain();
        TarvelonLog::ResetForTests();
    }

    // Steps 1/60 s frames until `done`, waiting for posted work between
    // frames. A loaded host delivers loopback work late, so `minFrames` is no
    // limit: false only once those have passed and so has a deadline of the
    // host's time that only a hang reaches.
    bool StepUntil(const std::function<bool()>& done, int minFrames = 600) {
        const double hangAt = engine::HostTime::Seconds() + test::kHangSeconds;
        for (int i = 0; i < minFrames || engine::HostTime::Seconds() < hangAt; ++i) {
            if (done()) return true;
            if (engine::MainThread::Pending() == 0) engine::MainThread::WaitForWork(0.02);
            engine_->Step(1.0f / 60.0f);
        }
        return done();
    }
    template <class T>
    bool Await(const engine::Task<T>& task, int minFrames = 600) {
        return StepUntil([&] { return task.IsCompleted(); }, minFrames);
    }
    void StepSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
    }
    // Frames for `seconds` of real time with nothing else to wait for, so
    // late network events get their chance to arrive.
    void Settle(double seconds = 0.2) {
        const double until = engine::Time::realtimeSinceStartup + seconds;
        while (engine::Time::realtimeSinceStartup < until) {
            engine::MainThread::WaitForWork(0.01);
            engine_->Step(1.0f / 60.0f);
        }
    }

    template <class T>
    static std::string FailureOf(const engine::Task<T>& task) {
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    engine::LogCapture log;

private:
    std::optional<engine::Engine> engine_;
};

// Records what a transport raised.
struct TransportEvents {
    int opens = 0;
    std::vector<std::string> closes;
    std::vector<std::string> errors;
    std::vector<std::string> messages;

    void Attach(IWebSocketClient& client) {
        client.OnOpen.Subscribe([this] { ++opens; });
        client.OnClose.Subscribe([this](const std::string& r) { closes.push_back(r); });
        client.OnError.Subscribe([this](const std::string& e) { errors.push_back(e); });
        client.OnMessage.Subscribe([this](const std::vector<std::uint8_t>& bytes) {
            messages.emplace_back(bytes.begin(), bytes.end());
        });
    }
};

}  // namespace chattest

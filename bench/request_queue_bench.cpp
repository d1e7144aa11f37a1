// Cost of queuing one event into the SDK's send queue when 1,000 requests
// already wait in it (a device that has been offline for a while): the event
// is added and the queue's file brought up to date, as the end of the frame
// that queued it does.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

#include "TemporaryDataFolder.h"
#include "platform/JsonWrite.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/crypto/Crypto.h"
#include "sdk/TarvelonData.h"
#include "sdk/events/TarvelonRequestQueue.h"
#include "sdk/requests/RequestRecords.h"

namespace {

constexpr int kQueued = 1000;

// About the size of an analytics record with its device and session fields.
TarvelonRequest EventRequest(int n) {
    std::string record = "{\"type\":\"level_progress\",\"level\":" + std::to_string(n) +
                         ",\"event_order\":" + std::to_string(n) + ",\"device\":{";
    for (int field = 0; field < 12; ++field)
        record += "\"field_" + std::to_string(field) + "\":\"value-of-some-length-" +
                  std::to_string(field) + "\",";
    record += "\"created\":1798300000000}}";
    return TarvelonRequest{"http://127.0.0.1:1/v3/event", record, 0, 0, false, 0};
}

// The store read (empty) and 1,000 requests queued.
void QueueAThousand(TarvelonRequestQueue& queue) {
    engine::Preferences::Reload();
    queue.RebuildQueue();
    for (int i = 0; i < kQueued; ++i) queue.AddToQueue(EventRequest(i));
}

void BM_QueueOneEventIntoAThousand(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    TarvelonRequestQueue queue;
    QueueAThousand(queue);
    queue.PersistChanges();
    queue.WaitUntilPersisted();
    int n = kQueued;
    for (auto _ : state) {
        queue.AddToQueue(EventRequest(n++));
        queue.PersistChanges();  // the end of the frame
        queue.WaitUntilPersisted();
    }
    state.counters["queued at end"] = static_cast<double>(queue.UnsentCount());
}
// A fixed number of rounds keeps the queue near 1,000 (it ends at 1,200).
BENCHMARK(BM_QueueOneEventIntoAThousand)->Iterations(200)->Unit(benchmark::kMicrosecond);

// An ad shown while offline: the focus loss parks the failed list in the
// store and the focus gain after the ad reads the store back, with 1,000
// requests stored and one event queued in between.
void BM_FocusLossAndGainWithAThousandStored(benchmark::State& state) {
    bench::TemporaryDataFolder folder;
    TarvelonRequestQueue queue;
    QueueAThousand(queue);
    queue.SaveQueues();
    int n = kQueued;
    for (auto _ : state) {
        queue.AddToQueue(EventRequest(n++));
        queue.SaveQueues();    // focus loss
        queue.RebuildQueue();  // focus gain
    }
    state.counters["stored at end"] = static_cast<double>(queue.UnsentCount());
}
BENCHMARK(BM_FocusLossAndGainWithAThousandStored)->Iterations(200)->Unit(benchmark::kMicrosecond);

// What each post does besides the queue: its record wrapped for the wire,
// and the body signed with the run's one key.
void BM_WrapOneRecordForTheWire(benchmark::State& state) {
    TarvelonData wrapped = TarvelonData::Wrap(EventRequest(7).data, 1798300000000);
    for (auto _ : state) benchmark::DoNotOptimize(wrapped.ToJsonString());
}
BENCHMARK(BM_WrapOneRecordForTheWire)->Unit(benchmark::kMicrosecond);

// An analytics event's record made into the text that is queued: the
// envelope and every slot, as each event sent through the SDK is.
void BM_EventRecordText(benchmark::State& state) {
    EventData event = EventData::Create();
    event.type = "level_progress";
    event.key_string[0] = "source";
    event.value_string[0] = "rewarded_video";
    event.key_int[0] = "count";
    event.value_int[0] = 12;
    event.key_double[0] = "revenue";
    event.value_double[0] = 0.0123;
    event.mirror_data = {{"k", "v"}};
    for (auto _ : state) benchmark::DoNotOptimize(event.ToJsonString());
}
BENCHMARK(BM_EventRecordText)->Unit(benchmark::kMicrosecond);

// A queued record escaped as a JSON string, as the journal line of every
// added entry and the wire body hold it: mostly ASCII, a quote every few bytes.
void BM_EscapeOneRecordText(benchmark::State& state) {
    const std::string record = EventRequest(7).data;
    std::string out;
    for (auto _ : state) {
        out.clear();
        engine::json::AppendString(out, record);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}
BENCHMARK(BM_EscapeOneRecordText);

void BM_SignOneRequestBody(benchmark::State& state) {
    const std::string body = TarvelonData::Wrap(EventRequest(7).data, 1798300000000).ToJsonString();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Crypto::HmacSha256Hex("the-run's-signing-key", body));
}
BENCHMARK(BM_SignOneRequestBody)->Unit(benchmark::kMicrosecond);

// A line below the default sink's minimum, as a component logs every frame.
void BM_DropOneLogLine(benchmark::State& state) {
    const engine::LogLevel before = engine::Log::MinimumLevel();
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    for (auto _ : state) engine::Log::Info("IDLE UPDATE");
    engine::Log::SetMinimumLevel(before);
}
BENCHMARK(BM_DropOneLogLine);

}  // namespace

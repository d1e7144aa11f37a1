// Cost of the save file at the size a late game reaches: 500 keys of the
// kinds the game stores (counters, prices, flags, names, dates, small lists).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/JsonWrite.h"
#include "platform/SaveFile.h"

using bench::TemporaryDataFolder;

namespace {

constexpr int kKeys = 500;

std::string KeyOf(int i) {
    return "key_" + std::to_string(i);
}

// Mostly ints, as the game's counters and prices are.
void SaveValue(engine::SaveFile& save, int i) {
    const std::string key = KeyOf(i);
    switch (i % 10) {
        case 0:
            save.Save(key, 0.5f * static_cast<float>(i));
            break;
        case 1:
            save.Save(key, i % 3 == 0);
            break;
        case 2:
            save.Save(key, "name of entry " + std::to_string(i));
            break;
        case 3:
            save.Save(key, engine::DateTime(2024, 3, 5, 14, 7, 9).AddSeconds(i));
            break;
        case 4:
            save.Save(key, std::vector<int>{i, i + 1, i + 2, i + 3});
            break;
        default:
            save.Save(key, i * 37);
            break;
    }
}

void Fill(engine::SaveFile& save) {
    engine::SaveFile::Batch batch(save);
    for (int i = 0; i < kKeys; ++i) SaveValue(save, i);
}

// One Save into a file of 500 keys: the whole file is replaced atomically
// (temporary file, fsync, rename), which is what a lone Save costs the game.
void BM_SaveOneKeyIntoFileOf500Keys(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    Fill(save);
    int i = 0;
    for (auto _ : state) save.Save("score", ++i);
}
BENCHMARK(BM_SaveOneKeyIntoFileOf500Keys)->Unit(benchmark::kMicrosecond);

// The same Save with the file's system calls answering at once (nothing
// reaches the disk): what the write costs before the disk's part, mostly
// making the file's text.
void BM_SaveOneKeyIntoFileOf500KeysWithoutTheDisk(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    Fill(save);
    engine::Files::SystemCalls calls = engine::Files::RealSystemCalls();
    calls.createTemporary = [](char*) { return 1000; };
    calls.write = [](int, const char*, std::size_t size) { return static_cast<long>(size); };
    calls.close = [](int) { return 0; };
    calls.rename = [](const char*, const char*) { return 0; };
    engine::Files::SetSystemCalls(calls);
    int i = 0;
    for (auto _ : state) save.Save("score", ++i);
    engine::Files::SetSystemCalls(std::nullopt);
}
BENCHMARK(BM_SaveOneKeyIntoFileOf500KeysWithoutTheDisk)->Unit(benchmark::kMicrosecond);

// The full save: all 500 keys inside one Batch, one file write at its end.
void BM_SaveAll500KeysInOneBatch(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    for (auto _ : state) Fill(save);
}
BENCHMARK(BM_SaveAll500KeysInOneBatch)->Unit(benchmark::kMicrosecond);

// The full save when one value moved since the last (the score of a late
// game's autosave): the file is replaced.
void BM_SaveAll500KeysOneChangedInOneBatch(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    int score = 0;
    for (auto _ : state) {
        engine::SaveFile::Batch batch(save);
        Fill(save);
        save.Save("score", ++score);
    }
}
BENCHMARK(BM_SaveAll500KeysOneChangedInOneBatch)->Unit(benchmark::kMicrosecond);

// Opening the file at start-up (read and parse) and reading every key.
void BM_OpenAndLoad500Keys(benchmark::State& state) {
    TemporaryDataFolder folder;
    {
        engine::SaveFile save("bench.json");
        Fill(save);
    }
    for (auto _ : state) {
        const engine::SaveFile save("bench.json");
        long long sum = 0;
        for (int i = 0; i < kKeys; ++i)
            if (i % 10 >= 5) sum += save.Load(KeyOf(i), 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpenAndLoad500Keys)->Unit(benchmark::kMicrosecond);

// Reading from the open document, as the game does during play.
void BM_Load500KeysFromTheOpenFile(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    Fill(save);
    for (auto _ : state) {
        long long sum = 0;
        for (int i = 0; i < kKeys; ++i)
            if (i % 10 >= 5) sum += save.Load(KeyOf(i), 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Load500KeysFromTheOpenFile)->Unit(benchmark::kMicrosecond);

// Changing 500 values in memory without writing (the part of a Save before
// the disk): a lower bound for the batch above.
void BM_Change500KeysInMemory(benchmark::State& state) {
    TemporaryDataFolder folder;
    engine::SaveFile save("bench.json");
    engine::SaveFile::Batch heldOpen(save);
    for (auto _ : state) {
        for (int i = 0; i < kKeys; ++i) SaveValue(save, i);
    }
}
BENCHMARK(BM_Change500KeysInMemory)->Unit(benchmark::kMicrosecond);

// Serialising the file's object alone, the way each write does, beside
// nlohmann's own dump of it (the same text): the part of a write that is not
// the disk's.
nlohmann::json SavedObject(TemporaryDataFolder&) {
    {
        engine::SaveFile save("bench.json");
        Fill(save);
    }
    return nlohmann::json::parse(engine::Files::ReadAllText("bench.json").value_or("{}"));
}

void BM_Serialise500Keys(benchmark::State& state) {
    TemporaryDataFolder folder;
    const nlohmann::json object = SavedObject(folder);
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::Dump(object));
}
BENCHMARK(BM_Serialise500Keys)->Unit(benchmark::kMicrosecond);

void BM_Serialise500KeysWithNlohmannDump(benchmark::State& state) {
    TemporaryDataFolder folder;
    const nlohmann::json object = SavedObject(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
BENCHMARK(BM_Serialise500KeysWithNlohmannDump)->Unit(benchmark::kMicrosecond);

}  // namespace

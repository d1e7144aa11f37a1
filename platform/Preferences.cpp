/*
 * Stores player preferences as keys of one JSON object, held in memory and written on Save. Every
 * access locks one shared state and goes through Store, which opens the file on first use and
 * again when the data folder changes. Setters only touch memory and raise flags. Save writes at
 * once outside a frame; inside one it leaves a request that storage::WritePendingPreferences
 * carries out.
 */
#include "platform/Preferences.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/JsonStore.h"
#include "platform/Log.h"
#include "platform/StorageFrame.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::optional<JsonStore> store;
    // The data folder the store belongs to.
    std::string folder;
    // Raised by each Set, even one that repeats the stored value, and lowered by a successful
    // write. It decides whether a folder change warns about lost preferences.
    bool unsaved = false;
    // The object may differ from the file's last write.
    bool changed = false;
    // A Save inside a frame, written at the frame's end.
    bool writePending = false;
};

State& TheState() {
    static State state;
    return state;
}

// Under the state's lock.
JsonStore& Store(State& state) {
    const std::string folder = Application::PersistentDataPath();
    // A pending write belonged to the old folder, so it is cancelled along with that store.
    if (state.store && folder != state.folder) {
        state.writePending = false;
        if (state.unsaved)
            Log::Warning("Preferences: the data folder changed to " + folder +
                         "; unsaved preferences of " + state.folder + " are dropped");
        state.store.reset();
    }
    if (!state.store) {
        state.store.emplace(Files::PathFor(Preferences::FileName));
        state.folder = folder;
        state.unsaved = false;
    }
    return *state.store;
}

// Calls read with a pointer to the stored value, or null when the key is absent. The pointer is
// good only under the lock, and read must not call back into Preferences because the mutex is not
// recursive.
template <class Read>
auto Get(const std::string& key, Read read) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    const auto& root = Store(state).Object();
    const auto it = root.find(key);
    return read(it == root.end() ? nullptr : &*it);
}

void Set(const std::string& key, nlohmann::json value) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    JsonStore& store = Store(state);
    state.unsaved = true;
    const auto& root = store.Object();
    // An unchanged value leaves the changed flag alone, so a Save that follows can skip rewriting
    // the file.
    if (const auto it = root.find(key); it != root.end() && JsonStore::SameText(*it, value)) return;
    store.Set(key, std::move(value));
    state.changed = true;
}

// Runs with the state's lock held, so a log sink must not use Preferences.
void WrongType(const std::string& key, const char* wanted) {
    Log::Warning("Preferences: '" + key + "' does not hold " + wanted + "; using the default");
}

}  // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
    return Get(key, [&](const nlohmann::json* value) {
        if (value == nullptr) return defaultValue;
        if (value->is_number_integer()) {
            // The JSON library keeps signed and unsigned integers apart, so each is read in its
            // own 64-bit type and range-checked before narrowing. A stored 3000000000 does not fit
            // an int and gives the default with a warning, as does 3.0, which is not an integer
            // type.
            if (value->is_number_unsigned()) {
                if (const auto v = value->get<std::uint64_t>(); std::in_range<int>(v))
                    return static_cast<int>(v);
            } else if (const auto v = value->get<std::int64_t>(); std::in_range<int>(v)) {
                return static_cast<int>(v);
            }
        }
        WrongType(key, "an int");
        return defaultValue;
    });
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, [&](const nlohmann::json* value) {
        if (value == nullptr) return defaultValue;
        // Integers are accepted too. The magnitude test turns away values such as 1e39 that a
        // float cannot hold.
        if (value->is_number()) {
            const double v = value->get<double>();
            if (std::fabs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
        }
        WrongType(key, "a float");
        return defaultValue;
    });
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, [&](const nlohmann::json* value) {
        if (value == nullptr) return defaultValue;
        if (value->is_string()) return value->get<std::string>();
        WrongType(key, "a text");
        return defaultValue;
    });
}

void Preferences::SetInt(const std::string& key, int value) {
    Set(key, value);
}
// The float widens to a double without loss, so narrowing it in GetFloat gives the same value.
void Preferences::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Preferences::HasKey(const std::string& key) {
    // Looks only at presence: a key of the wrong type still counts, though a getter would return
    // its default for it.
    return Get(key, [](const nlohmann::json* value) { return value != nullptr; });
}

void Preferences::DeleteKey(const std::string& key) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (Store(state).Erase(key)) state.unsaved = state.changed = true;
}

void Preferences::DeleteAll() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    JsonStore& store = Store(state);
    // With nothing to remove, no flag is raised and no write is caused.
    if (store.Object().empty()) return;
    state.unsaved = state.changed = true;
    store.Root() = nlohmann::json::object();
}

namespace {

// Under the state's lock.
bool WriteNow(State& state) {
    // Going through Store first swaps in the right store if the data folder has changed, before
    // anything is written.
    Store(state).Object();
    // Cleared before the attempt, so a failed write is not repeated at the next frame's end. The
    // other two flags stay up on failure, and a later Save tries again.
    state.writePending = false;
    // Nothing set since the last write: only a file gone or replaced since
    // needs writing again, which a stat tells without serialising.
    if (!(state.changed ? state.store->Write() : state.store->RewriteIfReplaced())) return false;
    state.unsaved = false;
    state.changed = false;
    return true;
}

}  // namespace

bool Preferences::Save() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // Settings code saves after each change; one write at the frame's end
    // serves them all.
    if (storage::InFrame()) {
        Store(state).Object();
        state.writePending = true;
        // Inside a frame, true means only that the store has a path to write to; a failure in the
        // later write is not reported here.
        return !state.store->Path().empty();
    }
    return WriteNow(state);
}

void storage::WritePendingPreferences() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.writePending) WriteNow(state);
}

// Drops the store without writing, so values not yet saved are lost and a pending write is
// cancelled. The next access opens a new store.
void Preferences::Reload() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.store.reset();
    state.unsaved = false;
    state.writePending = false;
}

}  // namespace engine

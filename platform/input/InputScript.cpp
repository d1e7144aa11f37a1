/*
 * Builds a list of timed input events, either through chained calls or from a JSON array. The
 * gesture helpers and the parser both add entries through At, which puts them in time order, so
 * callers may add them in any order. Parse passes the array elements one by one to ReadEntry,
 * which checks an element and fills in an Entry; the first bad element abandons the whole script.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/JsonRead.h"
#include "platform/Log.h"

namespace engine {

InputScript& InputScript::At(double seconds, InputEvent event) {
    if (!(seconds >= 0)) seconds = 0;  // also catches a time that is not a number
    // upper_bound finds the first entry strictly later than the new one, which therefore lands
    // behind entries of equal time: adding 2 to times 1, 2, 2, 3 inserts at index 3.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), seconds,
                                [](double t, const Entry& e) { return t < e.time; });
    entries_.insert(pos, Entry{seconds, std::move(event)});
    return *this;
}

InputScript& InputScript::Tap(double seconds, Vector2 position, int fingerId, double hold) {
    At(seconds, InputEvent::TouchDown(fingerId, position));
    // A negative hold counts as 0. The up then shares the time of the down and still follows it,
    // because At keeps equal times in the order they were added.
    return At(seconds + std::max(0.0, hold), InputEvent::TouchUp(fingerId, position));
}

InputScript& InputScript::KeyPress(double seconds, KeyCode key, double hold) {
    At(seconds, InputEvent::Key(key, true));
    return At(seconds + std::max(0.0, hold), InputEvent::Key(key, false));
}

InputScript& InputScript::HoldStick(double from, double to, Vector2 direction, std::string target) {
    At(from, InputEvent::Stick(direction, target));
    // A zero direction centres the stick. If `to` lies before `from`, the release moves to `from`
    // and still comes after the hold.
    return At(std::max(from, to), InputEvent::Stick({}, std::move(target)));
}

namespace {

using Kind = InputEvent::Kind;

struct Named {
    const char* name;
    Kind kind;
};
constexpr Named kKinds[] = {
    {"keyDown", Kind::KeyDown},     {"keyUp", Kind::KeyUp},
    {"mouseDown", Kind::MouseDown}, {"mouseUp", Kind::MouseUp},
    {"mouseMove", Kind::MouseMove}, {"scroll", Kind::Scroll},
    {"touchDown", Kind::TouchDown}, {"touchMove", Kind::TouchMove},
    {"touchUp", Kind::TouchUp},     {"touchCancel", Kind::TouchCancel},
    {"stick", Kind::Stick},
};

// Reads one entry; on failure says why in `error`.
bool ReadEntry(const nlohmann::json& j, InputScript::Entry& out, std::string& error) {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    if (!j.is_object()) return fail("is not an object");
    auto t = j.find("t");
    // The type is tested before get<double>, which would throw on a string. Negating the
    // comparison makes a value that is not a number fail too.
    if (t == j.end() || !t->is_number() || !(t->get<double>() >= 0) ||
        !std::isfinite(t->get<double>()))
        return fail("needs a time \"t\" of 0 or more");
    out.time = t->get<double>();

    auto ev = j.find("event");
    if (ev == j.end() || !ev->is_string()) return fail("needs an \"event\" name");
    const std::string name = ev->get<std::string>();
    const Named* kind = nullptr;
    for (const Named& n : kKinds)
        if (name == n.name) kind = &n;
    if (!kind) return fail("has an unknown event \"" + name + "\"");

    // A missing key gives the fallback, while a key of the wrong type gives nullopt: without "x"
    // the coordinate is 0, but "x": "5" rejects the entry.
    auto number = [&](const char* key, float fallback) -> std::optional<float> {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) return std::nullopt;
        double v = it->get<double>();
        return std::isfinite(v) ? std::optional<float>(float(v)) : std::nullopt;
    };
    auto x = number("x", 0), y = number("y", 0);
    if (!x || !y) return fail("has a coordinate that is not a finite number");

    InputEvent e;
    e.kind = kind->kind;
    e.position = {*x, *y};
    // A scroll entry carries its wheel amount in x and y, so the values move to `scroll` and the
    // position goes back to zero.
    if (e.kind == Kind::Scroll) {
        e.scroll = e.position;
        e.position = {};
    }
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
        auto key = j.find("key");
        std::optional<KeyCode> code;
        if (key != j.end() && key->is_string()) code = ParseKeyCode(key->get<std::string>());
        if (!code || *code == KeyCode::None) return fail("needs a known \"key\"");
        e.key = *code;
    }
    // Checked whatever the event kind, so a bad button also rejects a touch entry. A fraction such
    // as 1.0 is refused because it is not stored as an integer.
    if (auto b = j.find("button"); b != j.end()) {
        const auto button = b->is_number_integer() ? json::TryGet<int>(*b) : std::nullopt;
        if (!button || *button < 0 || *button > 2)
            return fail("has a \"button\" other than 0, 1 or 2");
        e.button = *button;
    }
    if (auto f = j.find("finger"); f != j.end()) {
        const auto finger = f->is_number_integer() ? json::TryGet<int>(*f) : std::nullopt;
        if (!finger) return fail("has a \"finger\" that is not an integer");
        e.fingerId = *finger;
    }
    // Unlike the fields above, a target that is not a string is ignored and does not fail the
    // entry.
    if (auto target = j.find("target"); target != j.end() && target->is_string())
        e.target = target->get<std::string>();
    out.event = std::move(e);
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view json) {
    // The final false turns off exceptions, so malformed text comes back as a discarded value,
    // tested next. An empty array is valid and gives a script without entries.
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        Log::Error("Input script is not a JSON array of entries");
        return std::nullopt;
    }
    InputScript script;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        Entry entry;
        std::string error;
        if (!ReadEntry(doc[i], entry, error)) {
            Log::Error("Input script entry " + std::to_string(i) + " " + error);
            return std::nullopt;
        }
        script.At(entry.time, std::move(entry.event));
    }
    return script;
}

}  // namespace engine

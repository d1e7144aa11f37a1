/*
 * Stores configuration values as text and converts them each time a typed getter asks. Init and
 * LoadFlatObject turn JSON members into text with ValueText, and SetValue writes one directly; all
 * three advance the revision once they have stored their values. The getters go through Find, then
 * hand the text to ParseInteger, ParseReal or ParseBool, whose empty result becomes the caller's
 * default. Real numbers take two steps: NormalizeDecimal reduces the accepted notations to one
 * plain form, and from_chars converts that.
 */
#include "sdk/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "sdk/TarvelonLog.h"

namespace {

constexpr const char* kTag = "REMOTE CONFIG";
constexpr std::string_view kCurrencySign = "\xC2\xA4";  // U+00A4, the invariant currency sign

// Space plus the range tab, line feed, vertical tab, form feed and carriage return, compared
// directly so that the process locale has no say.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A configuration value as text: strings as they are, null as none, anything
// else as its JSON text (so 2.5 reads back as "2.5" and true as "true").
std::optional<std::string> ValueText(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// Optional blanks, an optional sign, one or more decimal digits, optional
// blanks; the sign may not be followed by blanks.
template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digitsBegin = i;
    using Wide = std::make_unsigned_t<Int>;
    // A negative number may reach one further than a positive one: for 32 bits the limit is
    // 2147483648 after a minus sign and 2147483647 otherwise.
    const Wide limit = negative ? Wide(std::numeric_limits<Int>::max()) + 1
                                : Wide(std::numeric_limits<Int>::max());
    Wide magnitude = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
        const Wide digit = Wide(text[i] - '0');
        // Tested before multiplying, so magnitude never wraps. With limit 2147483647 and magnitude
        // 214748364, digit 7 passes because (limit - 7) / 10 is 214748364, while digit 8 gives
        // 214748363 and is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Empty text, blanks alone or a lone sign end here.
    if (i == digitsBegin) return std::nullopt;
    while (i < n && IsBlank(text[i])) ++i;
    // Leftover characters reject the whole text, so "12abc" is not read as 12.
    if (i != n) return std::nullopt;
    if (!negative) return Int(magnitude);
    // -(limit) fits exactly; negate in the unsigned domain to avoid overflow.
    return magnitude == 0 ? Int(0) : Int(-Int(magnitude - 1) - 1);
}

// The float grammar: [blanks][sign|"("][currency] digits with "," between
// them [. digits] [e[sign]digits] [blanks][sign][")"][currency][blanks], where
// each of sign, parentheses and currency appears at most once, blanks may
// follow a leading sign only after the currency sign, and a dangling exponent
// marker is an error. Produces a plain decimal text for from_chars.
std::optional<std::string> NormalizeDecimal(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    bool sign = false, negative = false, parens = false, currency = false;
    // i never passes n, so substr cannot throw; near the end it yields a shorter piece, which
    // simply compares unequal.
    auto startsWith = [&](std::string_view what) { return text.substr(i, what.size()) == what; };

    for (;;) {
        // "- 5" stops at the blank and fails later for want of digits, whereas a blank after both
        // sign and currency sign is skipped.
        if (i < n && IsBlank(text[i]) && !(sign && !currency)) {
            ++i;
        } else if (!sign && i < n && (text[i] == '+' || text[i] == '-')) {
            sign = true;
            negative = text[i++] == '-';
        } else if (!sign && i < n && text[i] == '(') {
            // An opening parenthesis uses up the one allowed sign, so "(-5)" and "(5)-" are both
            // refused.
            sign = parens = negative = true;
            ++i;
        } else if (!currency && startsWith(kCurrencySign)) {
            currency = true;
            i += kCurrencySign.size();
        } else {
            break;
        }
    }

    std::string integerDigits, fractionDigits;
    bool point = false;
    // Commas are dropped while digits are collected: "1,234.5" gives integer digits 1234 and
    // fraction digits 5. A comma after the point ends the loop and is then rejected as leftover
    // text.
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            (point ? fractionDigits : integerDigits).push_back(c);
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && !point && !integerDigits.empty()) {
            // Thousands separator: anywhere after the first digit, no grouping rule.
        } else {
            break;
        }
    }
    if (integerDigits.empty() && fractionDigits.empty()) return std::nullopt;

    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead and i moves only once an exponent digit is found. For "1e" or "1e+", i
        // stays on the marker and the final check rejects the text.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            // Saturates far beyond any finite double; the digits still count.
            for (; j < n && IsDigit(text[j]); ++j) {
                if (exponent < 1'000'000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }

    // Continues with the flags set by the prefix loop, which is how a sign or currency sign seen
    // in front is refused here. "5-" becomes -5, and clearing parens lets one closing parenthesis
    // match.
    for (;;) {
        if (i < n && IsBlank(text[i])) {
            ++i;
        } else if (!sign && i < n && (text[i] == '+' || text[i] == '-')) {
            sign = true;
            negative = text[i++] == '-';
        } else if (parens && i < n && text[i] == ')') {
            parens = false;
            ++i;
        } else if (!currency && startsWith(kCurrencySign)) {
            currency = true;
            i += kCurrencySign.size();
        } else {
            break;
        }
    }
    // parens is still set when an opening parenthesis was never closed.
    if (i != n || parens) return std::nullopt;

    std::string normalized;
    normalized.reserve(integerDigits.size() + fractionDigits.size() + 24);
    if (negative) normalized.push_back('-');
    // from_chars accepts no leading plus, so only a minus is written. "(1,234.50)" becomes
    // "-1234.50e0" and ".5" becomes "0.5e0". The exponent is written even when zero, because
    // IsUnderflow looks for the "e".
    normalized += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty()) normalized.append(".").append(fractionDigits);
    normalized.append("e").append(std::to_string(exponent));
    return normalized;
}

// Whether a normalized decimal text that from_chars rejected as out of range
// was too small (rounds to zero) rather than too large.
bool IsUnderflow(std::string_view normalized) {
    // Finds the power of ten of the first nonzero digit; a negative power means the number was too
    // small. For "0.001e-400" there is one integer digit and the 1 is at position 3, so 1 - 1 - 3
    // - 400 = -403, an underflow. For "1e400" the result is 400, an overflow.
    if (!normalized.empty() && normalized.front() == '-') normalized.remove_prefix(1);
    const std::size_t e = normalized.find('e');
    long long exponent = 0;
    std::from_chars(normalized.data() + e + 1, normalized.data() + normalized.size(), exponent);
    const std::string_view mantissa = normalized.substr(0, e);
    const std::size_t pointAt = mantissa.find('.');
    const long long integerCount =
        static_cast<long long>(pointAt == std::string_view::npos ? mantissa.size() : pointAt);
    long long position = 0;  // index among the digits, skipping the point
    for (char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') return integerCount - 1 - position + exponent < 0;
        ++position;
    }
    return true;  // all zeros: from_chars never rejects these
}

template <typename Real>
std::optional<Real> ParseReal(std::string_view text) {
    const std::optional<std::string> normalized = NormalizeDecimal(text);
    if (!normalized) return std::nullopt;
    Real value{};
    const char* begin = normalized->data();
    const char* end = begin + normalized->size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars reports too large and too small with the same code and leaves value untouched, so
    // the text itself must decide. "1e400" gives none, "1e-400" gives 0 and "-1e-400" gives
    // negative zero.
    if (ec == std::errc::result_out_of_range) {
        if (!IsUnderflow(*normalized)) return std::nullopt;
        return normalized->front() == '-' ? -Real(0) : Real(0);
    }
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Folds ASCII capitals in text only, so lowerWord must already be in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

std::optional<bool> ParseBool(std::string_view text) {
    // NUL characters are trimmed along with blanks. Numbers are not accepted as truth values: "1"
    // gives none.
    auto trimmable = [](char c) { return IsBlank(c) || c == '\0'; };
    while (!text.empty() && trimmable(text.front())) text.remove_prefix(1);
    while (!text.empty() && trimmable(text.back())) text.remove_suffix(1);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace

RemoteConfig& RemoteConfig::GetInstance() {
    static RemoteConfig store;
    return store;
}

bool RemoteConfig::Init(const std::string& json) {
    // Empty text is refused without a log line, unlike malformed text.
    if (json.empty()) return false;
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        TarvelonLog::LogError(kTag,
                              std::string("Could not parse remote configuration: ") + e.what());
        return false;
    }
    // Checked in full before anything is applied, so a malformed text cannot
    // leave the store half-updated.
    auto member = [](const nlohmann::json* parent, const char* name) -> const nlohmann::json* {
        // Accepts a null or non-object parent, so lookups can be chained through "data" before its
        // shape has been checked.
        if (parent == nullptr || !parent->is_object()) return nullptr;
        auto found = parent->find(name);
        return found == parent->end() ? nullptr : &*found;
    };
    // Absent and null members both mean "nothing"; any other wrong shape is an error.
    auto absentOr = [](const nlohmann::json* node, bool (nlohmann::json::*is)() const noexcept) {
        return node == nullptr || node->is_null() || (node->*is)();
    };
    const nlohmann::json* data = member(&document, "data");
    const nlohmann::json* keys = member(data, "keys");
    const nlohmann::json* values = member(data, "values");
    const bool wellFormed = document.is_object() && absentOr(data, &nlohmann::json::is_object) &&
                            absentOr(keys, &nlohmann::json::is_array) &&
                            absentOr(values, &nlohmann::json::is_array);
    if (!wellFormed) {
        TarvelonLog::LogError(kTag, "Remote configuration is not a configuration object; ignored");
        return false;
    }

    // A missing or non-text tag leaves the earlier tag in place and does not fail the load.
    if (auto tag = document.find("tag"); tag != document.end() && tag->is_string()) {
        userTag = tag->get<std::string>();
    }
    // A JSON null passes the shape check above, so the array test is repeated before size() is
    // used; null counts as zero entries.
    const std::size_t keyCount = keys != nullptr && keys->is_array() ? keys->size() : 0;
    const std::size_t valueCount = values != nullptr && values->is_array() ? values->size() : 0;
    if (keyCount != valueCount) {
        TarvelonLog::LogError(kTag, "Remote configuration has " + std::to_string(keyCount) +
                                        " keys but " + std::to_string(valueCount) +
                                        " values; unpaired entries ignored");
    }
    // With three keys and two values, the first two pairs are stored and the third key keeps
    // whatever it had.
    const std::size_t count = std::min(keyCount, valueCount);
    for (std::size_t index = 0; index < count; ++index) {
        const nlohmann::json& key = (*keys)[index];
        if (!key.is_string()) {
            TarvelonLog::LogError(kTag, "Remote configuration key at index " +
                                            std::to_string(index) + " is not a text; ignored");
            continue;
        }
        // When a key occurs twice the later pair wins. A null value overwrites an older text with
        // none, so getters fall back to their default again.
        variables[key.get<std::string>()] = ValueText((*values)[index]);
    }
    // Advances once per accepted text, after all pairs are in, even if it held none.
    ++revision_;
    return true;
}

bool RemoteConfig::LoadFlatObject(const std::string& jsonText) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    nlohmann::json document = nlohmann::json::parse(jsonText, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Log::Error(
            "<REMOTE CONFIG> Remote values must be a JSON object of key to text; "
            "nothing loaded");
        return false;
    }
    // Merges into the existing entries; keys missing from the object stay, and the tag is not
    // touched.
    for (const auto& [key, value] : document.items()) variables[key] = ValueText(value);
    ++revision_;
    return true;
}

void RemoteConfig::SetValue(const std::string& key, std::string value) {
    variables[key] = std::move(value);
    ++revision_;
}

// The pointer refers to text inside the map, so it must not be kept across a write to that key or
// a Clear. The getters copy or parse it at once.
const std::string* RemoteConfig::Find(const std::string& key) const {
    auto found = variables.find(key);
    if (found == variables.end() || !found->second) return nullptr;
    return &*found->second;
}

std::optional<std::string> RemoteConfig::Get(const std::string& key,
                                             std::optional<std::string> def) const {
    if (const std::string* value = Find(key)) return *value;
    return def;
}

std::string RemoteConfig::Get(const std::string& key, const std::string& def) const {
    const std::string* value = Find(key);
    return value ? *value : def;
}

// Gives string literals an exact match; without this overload they would convert equally well to
// std::string and to the optional, and the call would be ambiguous.
std::string RemoteConfig::Get(const std::string& key, const char* def) const {
    if (const std::string* value = Find(key)) return *value;
    return def ? std::string(def) : std::string();
}

// A fraction is not rounded: a JSON 5.0 is stored as "5.0", which ParseInteger refuses, so the
// default is returned. "1,000" is refused too, though GetFloat reads it as 1000.
std::int32_t RemoteConfig::GetInt(const std::string& key, std::int32_t def) const {
    const std::string* value = Find(key);
    return value ? ParseInteger<std::int32_t>(*value).value_or(def) : def;
}

// Text such as "3000000000" is read here but is out of range for GetInt.
std::int64_t RemoteConfig::GetLong(const std::string& key, std::int64_t def) const {
    const std::string* value = Find(key);
    return value ? ParseInteger<std::int64_t>(*value).value_or(def) : def;
}

// Range is judged for float itself: "1e39" gives the default here, while GetDouble returns the
// number.
float RemoteConfig::GetFloat(const std::string& key, float def) const {
    const std::string* value = Find(key);
    return value ? ParseReal<float>(*value).value_or(def) : def;
}

double RemoteConfig::GetDouble(const std::string& key, double def) const {
    const std::string* value = Find(key);
    return value ? ParseReal<double>(*value).value_or(def) : def;
}

// A JSON true is stored as "true" and reads back as true; a JSON 1 is stored as "1" and gives the
// default.
bool RemoteConfig::GetBool(const std::string& key, bool def) const {
    const std::string* value = Find(key);
    return value ? ParseBool(*value).value_or(def) : def;
}

void RemoteConfig::Clear() {
    variables.clear();
    // Counts on instead of returning to zero, so a reader holding results from an earlier revision
    // sees that they are stale.
    ++revision_;
    userTag = kUntagged;
    _firstOpen = false;
}

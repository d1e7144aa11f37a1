#include "sdk/events/TarvelonRequestQueue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Saturating.h"
#include "sdk/GenericNetworkManager.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"
#include "sdk/requests/JsonFields.h"

namespace {

constexpr const char* kPostTag = "POST WITH F&F";
constexpr const char* kBatchTag = "BatchPost";
constexpr const char* kStateTag = "APP STATE";
// Records and queue files can be long; log lines carry their start only.
constexpr std::size_t kLoggedBytes = 1024;

}  // namespace

void to_json(nlohmann::json& json, const QueueData& data) {
    json = nlohmann::json::object();
    json["queue"] = data.queue;
}

// Escaping the record text is most of what writing an entry costs, and the
// text never changes: each entry's url and record, escaped as JSON strings,
// are kept under its journal id beside the texts they were made from.
struct TarvelonRequestQueue::EscapedTexts {
    struct Texts {
        std::string url, data;
        std::string urlJson, dataJson;  // empty until made
    };
    std::unordered_map<std::uint64_t, Texts> byId;

    // The entry's texts, kept under its journal id; an entry without one has
    // them made into `unnamed`.
    const Texts& Of(const TarvelonRequest& request, Texts& unnamed);
};

TarvelonRequestQueue::TarvelonRequestQueue() : escaped_(std::make_unique<EscapedTexts>()) {}

TarvelonRequestQueue::~TarvelonRequestQueue() {
    PersistChanges();
    CloseJournal();
}

std::int32_t TarvelonRequestQueue::BackoffDelayMs(std::int32_t tryCount) {
    // The try count has no upper bound and may arrive negative from a file.
    const int exponent = ((tryCount % 6) + 6) % 6;
    return static_cast<std::int32_t>(1000.0 * std::pow(2.0, exponent));
}

bool TarvelonRequestQueue::IsDue(const TarvelonRequest& request, std::int64_t nowMs) {
    // lastTryTS comes from a file: any value, in the future or far past, must not overflow.
    return engine::SaturatingSub(nowMs, request.lastTryTS) > BackoffDelayMs(request.tryCount);
}

namespace {

// A request's identity: its URL and record text, compared as the one text
// "url\nrecord" (the record carries its creation time and event order, so
// two records never share it). It views a request that stays in place while
// the identity is kept.
struct Identity {
    std::string_view url, data;
    explicit Identity(const TarvelonRequest& request) : url(request.url), data(request.data) {}
};

// Orders identities as their texts would order, without joining them.
int Compare(const Identity& a, const Identity& b) {
    // Equal URL lengths put the separators at the same place: the usual case.
    if (a.url.size() == b.url.size()) {
        const int urls = a.url.compare(b.url);
        return urls != 0 ? urls : a.data.compare(b.data);
    }
    const std::string_view as[] = {a.url, "\n", a.data}, bs[] = {b.url, "\n", b.data};
    std::size_t ai = 0, ao = 0, bi = 0, bo = 0;
    for (;;) {
        while (ai < 3 && ao == as[ai].size()) ++ai, ao = 0;
        while (bi < 3 && bo == bs[bi].size()) ++bi, bo = 0;
        if (ai == 3 || bi == 3) return (ai == 3 ? 0 : 1) - (bi == 3 ? 0 : 1);
        const std::size_t n = std::min(as[ai].size() - ao, bs[bi].size() - bo);
        if (const int c = as[ai].substr(ao, n).compare(bs[bi].substr(bo, n)); c != 0) return c;
        ao += n;
        bo += n;
    }
}

// Any strict order serves a set of identities: lengths first, which the
// views hold, so that most steps of a search read no text (the texts lie
// scattered on the heap, and many records share a long head).
struct IdentityLess {
    bool operator()(const Identity& a, const Identity& b) const {
        if (a.data.size() != b.data.size()) return a.data.size() < b.data.size();
        if (a.url.size() != b.url.size()) return a.url.size() < b.url.size();
        return Compare(a, b) < 0;
    }
};

}  // namespace

void TarvelonRequestQueue::AddToQueue(TarvelonRequest request) {
    JournalAdd(_queue.emplace_back(std::move(request)));
}

std::size_t TarvelonRequestQueue::UnsentCount() const {
    return parked_.size() + _failedQueue.size() + inFlight_.size() + _queue.size();
}

// ---- Sending ----

void TarvelonRequestQueue::ProcessQueues(bool force) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) return;
    if (!force && (!core->processQueues || !core->sdkIsReady)) return;

    // Tries are counted here, so that one snapshot holds all of this pass's;
    // with the reachability check a post counts its try once the device is
    // online.
    const bool countNow = !core->openResponse.internal_config.reachability_check_enabled;
    std::vector<Shared> starting;
    if (!core->openResponse.internal_config.request_logic_enabled) {
        const std::int64_t now = Utils::Timestamp();
        for (std::size_t i = _failedQueue.size(); i-- > 0;) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            starting.push_back(BeginPost(std::move(due), countNow));
        }
    } else if (core->processFailedBatch) {
        core->StartCoroutine(BatchPost());
    }

    while (!_queue.empty()) {
        TarvelonRequest next = std::move(_queue.front());
        _queue.pop_front();
        starting.push_back(BeginPost(std::move(next), countNow));
    }
    if (starting.empty()) return;
    // The focus loss is no moment to wait for the next frame: the file is
    // brought up to date now and the posts go out at once.
    if (force) WaitUntilPersisted();
    for (Shared& request : starting) core->StartCoroutine(Post(std::move(request), countNow));
}

TarvelonRequestQueue::Shared TarvelonRequestQueue::BeginPost(TarvelonRequest request,
                                                             bool countTry) {
    if (TarvelonLog::Writes()) {
        const std::int64_t sinceLastTry =
            engine::SaturatingSub(Utils::Timestamp(), request.lastTryTS);
        TarvelonLog::Log(kPostTag, std::to_string(request.tryCount) + " - " +
                                       std::to_string(sinceLastTry) + " -> " + request.url + " : " +
                                       TarvelonLog::Shorten(request.data, kLoggedBytes));
    }
    Shared shared = std::make_shared<TarvelonRequest>(std::move(request));
    if (countTry) CountTry(*shared);
    inFlight_.push_back(shared);
    return shared;
}

void TarvelonRequestQueue::CountTry(TarvelonRequest& request) {
    request.tryCount = engine::SaturatingAdd(request.tryCount, std::int32_t{1});
    request.lastTryTS = Utils::Timestamp();
    JournalUpdate(request);
}

engine::Routine TarvelonRequestQueue::Post(Shared request, bool tryCounted) {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr) co_return;
    std::weak_ptr<bool> alive = alive_;
    if (!tryCounted) {
        core->ShowNetworkOfflineDialog();
        float wait = core->startingWaitTime;
        while (!Utils::IsConnected()) {
            co_await engine::WaitForSecondsRealtime(wait);
            wait = std::min(wait * 2.0f, core->maxWaitTime);
        }
        CountTry(*request);
    }
    // Nothing reaches the backend that a kill could make the store forget.
    const std::uint64_t change = changes_;
    while (!Persisted(change)) {
        co_await engine::NextFrame();
        if (alive.expired()) co_return;
    }
    // The core may have gone while this routine waited.
    core = TarvelonCore::Instance();
    if (core == nullptr) co_return;

    EscapedTexts::Texts unnamed;
    std::string body = TarvelonData::WrapEscaped(escaped_->Of(*request, unnamed).dataJson,
                                                 core->GetCurrentSession().start_time,
                                                 request->isOffline, request->statusCode > 0);

    GenericNetworkManager<nlohmann::json> manager;
    core->StartCoroutine(manager.PostWithoutResponse(
        request->url, std::move(body),
        [this, alive, request](long status) {
            if (!alive.expired()) OnPostSucceeded(request, status);
        },
        [this, alive, request](long status, bool offline, const std::string& error) {
            if (!alive.expired()) OnPostFailed(request, status, offline, error);
        },
        POST_TIMEOUT_SECONDS, false));
}

void TarvelonRequestQueue::Forget(const Shared& request) {
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), request), inFlight_.end());
}

void TarvelonRequestQueue::OnPostSucceeded(const Shared& request, long status) {
    Forget(request);
    ++delivered_;
    JournalRemove(*request);
    TarvelonLog::Log(kPostTag, "Status Code: " + std::to_string(status));
}

void TarvelonRequestQueue::OnPostFailed(const Shared& request, long status, bool offline,
                                        const std::string& error) {
    Forget(request);
    TarvelonLog::Log(kPostTag, "Status Code: " + std::to_string(status) +
                                   " offline=" + (offline ? "True" : "False") +
                                   " err=" + TarvelonLog::Shorten(error, kLoggedBytes));
    request->isOffline = offline;
    request->statusCode = static_cast<std::int32_t>(status);
    if (_failedQueue.size() < MAX_FAILED_COUNT) {
        JournalUpdate(_failedQueue.emplace_back(std::move(*request)));
    } else {
        JournalRemove(*request);
        TarvelonLog::LogError(kPostTag,
                              "Failed Queue size -> " + std::to_string(_failedQueue.size()));
    }
}

engine::Routine TarvelonRequestQueue::BatchPost() {
    TarvelonCore* core = TarvelonCore::Instance();
    if (core == nullptr || _failedQueue.empty()) co_return;
    core->processFailedBatch = false;
    while (true) {
        // The routine runs on the core, so the core outlives every resumption.
        core = TarvelonCore::Instance();
        if (core == nullptr) co_return;
        if (_failedQueue.empty()) {
            core->processFailedBatch = true;
            co_return;
        }
        TarvelonLog::Log(kBatchTag, "start new batch ");
        const std::int64_t now = Utils::Timestamp();
        const bool countNow = !core->openResponse.internal_config.reachability_check_enabled;
        std::size_t looked = 0;
        for (std::size_t i = _failedQueue.size(); i-- > 0 && looked < BATCH_SIZE; ++looked) {
            if (!IsDue(_failedQueue[i], now)) continue;
            TarvelonRequest due = std::move(_failedQueue[i]);
            _failedQueue.erase(_failedQueue.begin() + static_cast<std::ptrdiff_t>(i));
            if (core->circuitBreakerEnabled) {
                // The backend said it is unwell: the entry is given up, not sent.
                JournalRemove(due);
                TarvelonLog::LogError(kBatchTag, "circuit breaker on, dropped request: " + due.url +
                                                     " : " +
                                                     TarvelonLog::Shorten(due.data, kLoggedBytes));
                continue;
            }
            TarvelonLog::Log(kBatchTag, "request: " + due.url);
            TarvelonLog::Log(kBatchTag, "batch count: " + std::to_string(_failedQueue.size()));
            core->StartCoroutine(Post(BeginPost(std::move(due), countNow), countNow));
        }
        TarvelonLog::Log(kBatchTag, "wait 10: ");
        co_await engine::WaitForSecondsRealtime(BATCH_INTERVAL_SECONDS);
    }
}

// ---- The file ----

namespace {

// FNV-1a: enough to tell a torn or damaged journal line from a whole one.
std::uint64_t Checksum(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

constexpr std::size_t kChecksumWidth = 16;

// Appends "<checksum> <payload>\n"; the payload holds no newline (JSON dumps
// escape them).
void AppendLine(std::string& out, std::string_view payload) {
    out += Hex(Checksum(payload));
    out += ' ';
    out += payload;
    out += '\n';
}

std::string EncodeLine(std::string_view payload) {
    std::string line;
    line.reserve(kChecksumWidth + payload.size() + 2);
    AppendLine(line, payload);
    return line;
}

// The payload of a line without its newline; none when the checksum fails.
std::optional<std::string_view> DecodeLine(std::string_view line) {
    if (line.size() < kChecksumWidth + 1 || line[kChecksumWidth] != ' ') return std::nullopt;
    const std::string_view payload = line.substr(kChecksumWidth + 1);
    if (line.substr(0, kChecksumWidth) != Hex(Checksum(payload))) return std::nullopt;
    return payload;
}

// The journal's first line: the snapshot it follows.
std::string HeaderPayload(std::string_view snapshotText) {
    return "S " + Hex(Checksum(snapshotText));
}

// The weight of an entry in the live part, close to its size in a snapshot.
std::size_t LiveSize(const TarvelonRequest& request) {
    return request.url.size() + request.data.size() + 96;
}

// Reads "<number> " fields off the front of `text`.
template <class T>
bool ReadNumber(std::string_view& text, T& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::size_t used = 0;
    while (used < text.size() && text[used] != ' ') ++used;
    const auto [end, error] = std::from_chars(text.data(), text.data() + used, value);
    if (error != std::errc() || end != text.data() + used) return false;
    text.remove_prefix(used);
    return true;
}

}  // namespace

struct TarvelonRequestQueue::Stored {
    // With their journal ids, in the order they were added.
    std::vector<TarvelonRequest> entries;
    std::uint64_t nextId = 1;
    // The journal on the disk follows the snapshot read and ends with a whole
    // line, so appending to it is safe.
    bool journalFollows = false;
    bool journalExists = false;
    std::size_t journalBytes = 0;
    std::string snapshotHeader;
};

// Entries memory holds beside the store (those parked at focus loss): where
// one equals, field for field, an entry the parse cache gives, the store
// read takes it instead of a copy of the cache's, and it is left empty,
// marked as taken.
struct TarvelonRequestQueue::Twins {
    explicit Twins(std::vector<TarvelonRequest>& entries)
        : entries(entries), taken(entries.size()) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].journalId != 0) byId.emplace_back(entries[i].journalId, i);
        std::sort(byId.begin(), byId.end());
    }

    // The cache's entry `id`, taken from memory where memory holds its equal.
    TarvelonRequest Take(std::uint64_t id, const TarvelonRequest& cached) {
        const auto it = std::lower_bound(byId.begin(), byId.end(),
                                         std::pair<std::uint64_t, std::size_t>(id, 0));
        if (it == byId.end() || it->first != id || taken[it->second]) return cached;
        TarvelonRequest& twin = entries[it->second];
        if (twin.tryCount != cached.tryCount || twin.lastTryTS != cached.lastTryTS ||
            twin.isOffline != cached.isOffline || twin.statusCode != cached.statusCode ||
            twin.url != cached.url || twin.data != cached.data)
            return cached;
        taken[it->second] = true;
        TarvelonRequest request = std::move(twin);
        request.journalId = cached.journalId;
        return request;
    }

    std::vector<TarvelonRequest>& entries;
    std::vector<bool> taken;
    std::vector<std::pair<std::uint64_t, std::size_t>> byId;  // sorted
};

// Parsing is deterministic, so a text equal to one parsed before gives what
// it gave then. Only texts that parsed without a complaint are kept: a
// damaged one is read (and reported) again each time, as before.
struct TarvelonRequestQueue::ParseCache {
    using ById = std::map<std::uint64_t, TarvelonRequest>;
    struct Snapshot {
        std::string text;
        ById byId;
        std::uint64_t nextId = 1;
        std::string header;
    };
    // A whole journal that followed `snapshot`, every line sound.
    struct Journal {
        std::string text;
        ById byId;
        std::uint64_t nextId = 1;
        int nextLineNumber = 2;
    };
    std::optional<Snapshot> snapshot;
    std::optional<Journal> journal;

    // What this process's own lines not yet appended do, so that the journal
    // above can follow its appends without parsing them back.
    struct Op {
        char kind = '+';
        std::uint64_t id = 0;
        TarvelonRequest request;  // '+': the entry, 'u': its new try fields
    };
    std::vector<Op> pending;
    // A line whose effect is not known here (a text that would not read back
    // as it is) was added: the journal above can no longer follow.
    bool pendingUnknown = false;

    void Appended(std::string_view lines) {
        if (journal && !pendingUnknown) {
            journal->text += lines;
            for (Op& op : pending) {
                ++journal->nextLineNumber;
                if (op.kind == '+') {
                    journal->nextId = std::max(journal->nextId, op.id + 1);
                    journal->byId[op.id] = std::move(op.request);
                } else if (op.kind == 'u') {
                    if (const auto it = journal->byId.find(op.id); it != journal->byId.end()) {
                        it->second.tryCount = op.request.tryCount;
                        it->second.lastTryTS = op.request.lastTryTS;
                        it->second.isOffline = op.request.isOffline;
                        it->second.statusCode = op.request.statusCode;
                    }
                } else {
                    journal->byId.erase(op.id);
                }
            }
        } else {
            journal.reset();
        }
        Dropped();
    }
    void Dropped() {
        pending.clear();
        pendingUnknown = false;
    }
};

namespace {

bool ReadsBackUnchanged(const TarvelonRequest& request) {
    return sdkjson::IsUtf8(request.url) && sdkjson::IsUtf8(request.data);
}

}  // namespace

std::uint64_t TarvelonRequestQueue::JournalLine(const std::string& payload) {
    AppendLine(pendingLines_, payload);
    return ++changes_;
}

std::uint64_t TarvelonRequestQueue::JournalAdd(TarvelonRequest& request) {
    if (!fileRead_ || snapshotPath_.empty()) return changes_;
    request.journalId = nextId_++;
    const std::size_t size = LiveSize(request);
    liveSizes_[request.journalId] = size;
    liveBytes_ += size;
    if (parseCache_ && parseCache_->journal) {
        if (ReadsBackUnchanged(request)) {
            ParseCache::Op& op = parseCache_->pending.emplace_back();
            op.id = request.journalId;
            op.request = request;
            op.request.journalId = 0;
        } else {
            parseCache_->pendingUnknown = true;
        }
    }
    std::string payload;
    // Room for the entry with its record escaped, which mostly adds a
    // backslash to each of the record's quotes.
    payload.reserve(request.url.size() + request.data.size() + request.data.size() / 4 + 160);
    payload += "+ ";
    payload += std::to_string(request.journalId);
    payload += ' ';
    AppendEntryJson(payload, request);
    return JournalLine(payload);
}

std::uint64_t TarvelonRequestQueue::JournalUpdate(const TarvelonRequest& request) {
    if (!fileRead_ || snapshotPath_.empty() || request.journalId == 0) return changes_;
    if (parseCache_ && parseCache_->journal) {
        ParseCache::Op& op = parseCache_->pending.emplace_back();
        op.kind = 'u';
        op.id = request.journalId;
        op.request.tryCount = request.tryCount;
        op.request.lastTryTS = request.lastTryTS;
        op.request.isOffline = request.isOffline;
        op.request.statusCode = request.statusCode;
    }
    return JournalLine("u " + std::to_string(request.journalId) + " " +
                       std::to_string(request.tryCount) + " " + std::to_string(request.lastTryTS) +
                       " " + (request.isOffline ? "1" : "0") + " " +
                       std::to_string(request.statusCode));
}

std::uint64_t TarvelonRequestQueue::JournalRemove(const TarvelonRequest& request) {
    if (!fileRead_ || snapshotPath_.empty() || request.journalId == 0) return changes_;
    if (const auto it = liveSizes_.find(request.journalId); it != liveSizes_.end()) {
        liveBytes_ -= std::min(liveBytes_, it->second);
        liveSizes_.erase(it);
    }
    escaped_->byId.erase(request.journalId);
    if (parseCache_ && parseCache_->journal)
        parseCache_->pending.push_back({'-', request.journalId, {}});
    return JournalLine("- " + std::to_string(request.journalId));
}

bool TarvelonRequestQueue::Persisted(std::uint64_t change) const {
    // Without a store to keep (no data folder, or not read yet) nothing waits.
    if (!fileRead_ || snapshotPath_.empty()) return true;
    return written_ >= change;
}

std::vector<TarvelonRequest*> TarvelonRequestQueue::LiveEntries() {
    std::vector<TarvelonRequest*> live;
    live.reserve(UnsentCount());
    for (TarvelonRequest& request : parked_) live.push_back(&request);
    for (TarvelonRequest& request : _failedQueue) live.push_back(&request);
    for (const Shared& request : inFlight_) live.push_back(request.get());
    for (TarvelonRequest& request : _queue) live.push_back(&request);
    return live;
}

namespace {

std::string JsonString(const std::string& text) {
    std::string json;
    sdkjson::AppendString(json, text);
    return json;
}

// Counts the bytes appending would write.
struct ByteCount {
    std::size_t bytes = 0;
    ByteCount& operator+=(std::string_view text) {
        bytes += text.size();
        return *this;
    }
    ByteCount& operator+=(char) {
        ++bytes;
        return *this;
    }
};

// An entry as nlohmann's compact dump writes it, from its escaped texts.
template <class Out>
void WriteEntryJson(Out& json, std::string_view urlJson, std::string_view dataJson,
                    const TarvelonRequest& request) {
    // The members in the order of nlohmann's objects: their names sorted.
    json += "{\"data\":";
    json += dataJson;
    json += ",\"isOffline\":";
    json += request.isOffline ? "true" : "false";
    json += ",\"lastTryTS\":";
    json += std::to_string(request.lastTryTS);
    json += ",\"statusCode\":";
    json += std::to_string(request.statusCode);
    json += ",\"tryCount\":";
    json += std::to_string(request.tryCount);
    json += ",\"url\":";
    json += urlJson;
    json += '}';
}

}  // namespace

std::string TarvelonRequestQueue::SnapshotJson(std::size_t limit) {
    // As nlohmann dumps {"queue": [...]}.
    std::string json = "{\"queue\":[";
    json.reserve(std::min(limit, liveBytes_ + liveBytes_ / 4) + 16);
    bool first = true;
    for (const TarvelonRequest* request : LiveEntries()) {
        if (json.size() >= limit) break;
        if (!first) json += ',';
        first = false;
        AppendEntryJson(json, *request);
    }
    json += "]}";
    return json;
}

std::size_t TarvelonRequestQueue::SnapshotBytes() {
    ByteCount count;
    count += "{\"queue\":[";
    bool first = true;
    for (const TarvelonRequest* request : LiveEntries()) {
        if (!first) count += ',';
        first = false;
        EscapedTexts::Texts unnamed;
        const EscapedTexts::Texts& texts = escaped_->Of(*request, unnamed);
        WriteEntryJson(count, texts.urlJson, texts.dataJson, *request);
    }
    count += "]}";
    return count.bytes;
}

const TarvelonRequestQueue::EscapedTexts::Texts& TarvelonRequestQueue::EscapedTexts::Of(
    const TarvelonRequest& request, Texts& unnamed) {
    Texts& texts = request.journalId == 0 ? unnamed : byId[request.journalId];
    if (texts.dataJson.empty() || texts.url != request.url || texts.data != request.data)
        texts = {request.url, request.data, JsonString(request.url), JsonString(request.data)};
    return texts;
}

void TarvelonRequestQueue::AppendEntryJson(std::string& json, const TarvelonRequest& request) {
    EscapedTexts::Texts unnamed;
    const EscapedTexts::Texts& texts = escaped_->Of(request, unnamed);
    WriteEntryJson(json, texts.urlJson, texts.dataJson, request);
}

void TarvelonRequestQueue::CloseJournal() {
    if (journalFd_ >= 0) ::close(journalFd_);
    journalFd_ = -1;
}

bool TarvelonRequestQueue::OpenJournal(bool create) {
    CloseJournal();
    journalFd_ = ::open(journalPath_.c_str(),
                        O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (journalFd_ < 0) {
        TarvelonLog::LogError(kStateTag, "Cannot open the queue journal " + journalPath_ + ": " +
                                             std::strerror(errno));
        return false;
    }
    return true;
}

void TarvelonRequestQueue::SeedParseCache(std::string* snapshot, const std::string& header) {
    ParseCache& cache = *parseCache_;
    cache.Dropped();
    cache.snapshot.reset();
    cache.journal.reset();
    // Unwritten, or holding a text that would not read back as it is.
    if (snapshot == nullptr) return;
    ParseCache::ById byId;
    std::uint64_t id = 0;
    for (const TarvelonRequest* request : LiveEntries()) {
        if (!ReadsBackUnchanged(*request)) return;
        TarvelonRequest& copy = byId[++id] = *request;
        copy.journalId = 0;
    }
    cache.snapshot = ParseCache::Snapshot{std::move(*snapshot), byId, id + 1, header};
    cache.journal = ParseCache::Journal{header, std::move(byId), id + 1, 2};
}

void TarvelonRequestQueue::Compact() {
    CloseJournal();
    pendingLines_.clear();
    // Renumbered from 1 in the snapshot's order, as a start numbers them.
    nextId_ = 1;
    liveSizes_.clear();
    liveBytes_ = 0;
    // The escaped texts follow their entries to the new ids; those of
    // entries no longer live go.
    std::unordered_map<std::uint64_t, EscapedTexts::Texts> renumbered;
    for (TarvelonRequest* request : LiveEntries()) {
        if (const auto it = escaped_->byId.find(request->journalId); it != escaped_->byId.end())
            renumbered[nextId_] = std::move(it->second);
        request->journalId = nextId_++;
        const std::size_t size = LiveSize(*request);
        liveSizes_[request->journalId] = size;
        liveBytes_ += size;
    }
    escaped_->byId = std::move(renumbered);
    std::string snapshot = SnapshotJson();
    const std::string header = EncodeLine(HeaderPayload(snapshot));
    // The snapshot first: a kill between the two leaves a journal that names
    // the old snapshot, which the next start ignores.
    const bool stored = engine::Files::ReplacePath(snapshotPath_, snapshot) &&
                        engine::Files::ReplacePath(journalPath_, header) && OpenJournal(false);
    if (parseCache_) SeedParseCache(stored ? &snapshot : nullptr, header);
    // A broken disk must not hold back the posts waiting on it; Files logged why.
    written_ = changes_;
    compactNeeded_ = !stored;
    journalBytes_ = stored ? header.size() : 0;
}

void TarvelonRequestQueue::PersistChanges() {
    if (!fileRead_ || snapshotPath_.empty()) return;
    if (compactNeeded_) return Compact();
    if (pendingLines_.empty()) return;
    // Compaction costs the live part, and comes only after at least as much
    // was appended: an entry still costs its own size.
    if (journalFd_ < 0 ||
        journalBytes_ + pendingLines_.size() > std::max(liveBytes_, MinimumCompactionBytes))
        return Compact();
    const char* data = pendingLines_.data();
    std::size_t left = pendingLines_.size();
    while (left > 0) {
        const ssize_t wrote = ::write(journalFd_, data, left);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            // A partial line may be in the journal now: the next frame starts
            // a clean one from memory.
            TarvelonLog::LogError(kStateTag, std::string("Cannot append to the queue journal: ") +
                                                 std::strerror(errno));
            compactNeeded_ = true;
            break;
        }
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    journalBytes_ += pendingLines_.size() - left;
    if (parseCache_) {
        if (left == 0)
            parseCache_->Appended(pendingLines_);
        else
            parseCache_->journal.reset();
        parseCache_->Dropped();
    }
    pendingLines_.clear();
    written_ = changes_;
    engine::Files::SyncSoon(journalPath_, /*folderToo=*/false);
}

void TarvelonRequestQueue::WaitUntilPersisted() {
    PersistChanges();
}

void TarvelonRequestQueue::SaveQueues() {
    if (!fileRead_) RebuildQueue();
    while (!_queue.empty()) {
        _failedQueue.push_back(std::move(_queue.front()));
        _queue.pop_front();
    }
    // The failed list leaves memory for the store; posts still on the wire
    // are in the store too, so a process that ends before they answer loses
    // none. The store's content does not change: it holds them already.
    parked_.insert(parked_.end(), std::make_move_iterator(_failedQueue.begin()),
                   std::make_move_iterator(_failedQueue.end()));
    _failedQueue.clear();
    // The queue is serialised only for a line that is written, and only as
    // far as the line shows it.
    if (TarvelonLog::Writes())
        TarvelonLog::Log(
            kStateTag,
            "QUEUE -> " + TarvelonLog::ShortenBuilt(
                              SnapshotBytes(), [&](std::size_t head) { return SnapshotJson(head); },
                              kLoggedBytes));
    WaitUntilPersisted();
}

TarvelonRequestQueue::Stored TarvelonRequestQueue::ReadStored(ParseCache* cache, Twins* twins) {
    Stored stored;
    ParseCache::ById byId;
    // Memory's twins may stand in only for entries that no later line of the
    // journal replaces or removes.
    const auto copyCached = [&](const ParseCache::ById& cached, bool final) {
        if (twins == nullptr || !final) {
            byId = cached;
            return;
        }
        byId.clear();
        for (const auto& [id, request] : cached)
            byId.emplace_hint(byId.end(), id, twins->Take(id, request));
    };
    const std::optional<std::string> text = Utils::ReadFromFile(QUEUE_DATA_FILE);
    // A view: the text is long, and only its checksum is needed past here.
    std::string_view snapshotText = text ? std::string_view(*text) : std::string_view();
    // A damaged snapshot starts the store empty, whatever journal follows it.
    bool snapshotDamaged = false;
    const bool snapshotKnown =
        cache != nullptr && text && cache->snapshot && cache->snapshot->text == *text;
    bool snapshotClean = true;
    bool snapshotEntriesPending = false;
    const auto takeSnapshotEntries = [&](bool final) {
        if (snapshotEntriesPending) copyCached(cache->snapshot->byId, final);
        snapshotEntriesPending = false;
    };
    [&] {
        if (!text) return;
        if (TarvelonLog::Writes())
            TarvelonLog::Log(kStateTag, "QUEUE <- " + TarvelonLog::Shorten(*text, kLoggedBytes));
        if (snapshotKnown) {
            // Its entries are copied only where no known journal supersedes them.
            snapshotEntriesPending = true;
            stored.nextId = cache->snapshot->nextId;
            return;
        }
        // An emptied (once damaged) file holds nothing; it was reported when emptied.
        if (std::all_of(text->begin(), text->end(),
                        [](unsigned char c) { return std::isspace(c) != 0; }))
            return;
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            TarvelonLog::LogError(kStateTag,
                                  std::string("Failed to deserialize queue data: ") + e.what());
            Utils::SaveToFile(QUEUE_DATA_FILE, "");
            snapshotText = {};
            snapshotDamaged = true;
            return;
        }
        if (!json.is_object() || !json.contains("queue") || !json["queue"].is_array()) {
            if (!json.is_object() || !json.contains("queue") || !json["queue"].is_null())
                TarvelonLog::LogError(kStateTag, "Error rebuilding queue: no request list");
            snapshotDamaged = true;
            return;
        }
        // One unreadable entry costs only itself; ids count every entry, as
        // the journal that follows the snapshot does.
        std::uint64_t id = 0;
        for (const nlohmann::json& entry : json["queue"]) {
            ++id;
            try {
                byId[id] = entry.get<TarvelonRequest>();
            } catch (const std::exception& e) {
                snapshotClean = false;
                TarvelonLog::LogError(kStateTag,
                                      std::string("Error rebuilding queue: ") + e.what());
            }
        }
        stored.nextId = id + 1;
    }();
    if (snapshotKnown) {
        stored.snapshotHeader = cache->snapshot->header;
    } else if (cache != nullptr) {
        stored.snapshotHeader = EncodeLine(HeaderPayload(snapshotText));
        cache->journal.reset();
        cache->snapshot.reset();
        if (text && !snapshotDamaged && snapshotClean)
            cache->snapshot =
                ParseCache::Snapshot{*text, byId, stored.nextId, stored.snapshotHeader};
    } else {
        stored.snapshotHeader = EncodeLine(HeaderPayload(snapshotText));
    }

    const std::string journalPath =
        engine::Files::PathFor(std::string(QUEUE_DATA_FILE) + JournalSuffix);
    std::string failure;
    const std::optional<std::string> journal =
        journalPath.empty() ? std::nullopt : engine::Files::ReadPath(journalPath, &failure);
    if (!failure.empty())
        TarvelonLog::LogError(kStateTag, "Cannot read the queue journal: " + failure);
    stored.journalExists = journal.has_value();
    std::string_view rest = journal ? std::string_view(*journal) : std::string_view();
    const std::size_t firstEnd = rest.find('\n');
    if (journal && (snapshotDamaged || firstEnd == std::string_view::npos ||
                    rest.substr(0, firstEnd + 1) != stored.snapshotHeader)) {
        // Left by a kill in the middle of a compaction (the new snapshot holds
        // all of it), or the snapshot was replaced from outside.
        TarvelonLog::Log(kStateTag, "QUEUE journal does not follow the snapshot; ignored");
    } else if (journal) {
        stored.journalFollows = true;
        stored.journalBytes = journal->size();
        rest.remove_prefix(firstEnd + 1);
        int number = 2;
        // Appends since the last read leave the lines read then in front.
        const bool journalKnown = snapshotKnown && cache->journal &&
                                  std::string_view(*journal).starts_with(cache->journal->text);
        if (journalKnown) {
            snapshotEntriesPending = false;
            rest = std::string_view(*journal).substr(cache->journal->text.size());
            copyCached(cache->journal->byId, rest.empty());
            stored.nextId = cache->journal->nextId;
            number = cache->journal->nextLineNumber;
        }
        takeSnapshotEntries(false);
        const bool journalGrew = !journalKnown || !rest.empty();
        for (; !rest.empty(); ++number) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            const auto fail = [&] {
                TarvelonLog::LogError(kStateTag, "Dropped a damaged queue journal line " +
                                                     std::to_string(number) + ": " +
                                                     TarvelonLog::Shorten(line, 64));
                stored.journalFollows = false;
            };
            // A line cut short by a kill has no newline yet.
            const auto payload = end == std::string_view::npos ? std::nullopt : DecodeLine(line);
            if (!payload || payload->size() < 2) {
                fail();
                continue;
            }
            std::string_view fields = payload->substr(2);
            std::uint64_t id = 0;
            if (!ReadNumber(fields, id) || id == 0) {
                fail();
                continue;
            }
            switch (payload->front()) {
                case '+':
                    try {
                        byId[id] = nlohmann::json::parse(fields).get<TarvelonRequest>();
                        stored.nextId = std::max(stored.nextId, id + 1);
                    } catch (const std::exception&) {
                        fail();
                    }
                    break;
                case 'u': {
                    TarvelonRequest update;
                    int offline = 0;
                    if (!ReadNumber(fields, update.tryCount) ||
                        !ReadNumber(fields, update.lastTryTS) || !ReadNumber(fields, offline) ||
                        !ReadNumber(fields, update.statusCode)) {
                        fail();
                        break;
                    }
                    if (const auto it = byId.find(id); it != byId.end()) {
                        it->second.tryCount = update.tryCount;
                        it->second.lastTryTS = update.lastTryTS;
                        it->second.isOffline = offline != 0;
                        it->second.statusCode = update.statusCode;
                    }
                    break;
                }
                case '-':
                    byId.erase(id);
                    break;
                default:
                    fail();
            }
        }
        if (cache != nullptr && journalGrew) {
            if (cache->snapshot && stored.journalFollows)
                cache->journal = ParseCache::Journal{*journal, byId, stored.nextId, number};
            else
                cache->journal.reset();
        }
    }

    takeSnapshotEntries(true);
    const std::int64_t now = Utils::Timestamp();
    for (auto& [id, request] : byId) {
        request.journalId = id;
        // A last try in the future (a clock turned back, a damaged file)
        // would hold the entry back until then; it counts as just now.
        if (request.lastTryTS < 0 || request.lastTryTS > now) request.lastTryTS = now;
        stored.entries.push_back(std::move(request));
    }
    return stored;
}

std::vector<TarvelonRequest> TarvelonRequestQueue::ReadStore() {
    return ReadStored(nullptr).entries;
}

void TarvelonRequestQueue::RebuildQueue() {
    // What this process changed reaches the store before the store is read.
    WaitUntilPersisted();
    if (snapshotPath_.empty()) {
        snapshotPath_ = engine::Files::PathFor(QUEUE_DATA_FILE);
        if (!snapshotPath_.empty()) journalPath_ = snapshotPath_ + JournalSuffix;
    }
    if (!parseCache_) parseCache_ = std::make_unique<ParseCache>();
    Twins parkedTwins(parked_);
    Stored stored = ReadStored(parseCache_.get(), &parkedTwins);
    fileRead_ = true;
    // Appending goes on only where the store and memory agree on every id.
    bool compact = stored.journalExists ? !stored.journalFollows : compactNeeded_;
    // The store's entries, read in the order of their ids.
    const auto storedWithId = [&](std::uint64_t id) -> const TarvelonRequest* {
        const auto it = std::lower_bound(
            stored.entries.begin(), stored.entries.end(), id,
            [](const TarvelonRequest& request, std::uint64_t k) { return request.journalId < k; });
        return it == stored.entries.end() || it->journalId != id ? nullptr : &*it;
    };

    // Entries queued or on the wire stay where they are.
    std::set<Identity, IdentityLess> keys;
    std::vector<TarvelonRequest*> unnamed;
    const auto keep = [&](TarvelonRequest& request) {
        keys.insert(Identity(request));
        if (request.journalId == 0)
            unnamed.push_back(&request);
        else if (const TarvelonRequest* twin = storedWithId(request.journalId);
                 twin == nullptr || Compare(Identity(*twin), Identity(request)) != 0)
            compact = true;
    };
    for (const Shared& request : inFlight_) keep(*request);
    for (TarvelonRequest& request : _queue) keep(request);

    std::vector<TarvelonRequest> rebuilt;
    // Room for all, so that the identities kept below, which view the moved
    // entries, stay valid.
    rebuilt.reserve(stored.entries.size() + parked_.size() + _failedQueue.size());
    const auto moveIn = [&](TarvelonRequest& request) {
        if (keys.contains(Identity(request))) return false;
        keys.insert(Identity(rebuilt.emplace_back(std::move(request))));
        return true;
    };
    for (TarvelonRequest& request : stored.entries)
        if (moveIn(request)) rebuilt.back().tryCount = 0;
    // What memory holds beyond the store (a write failed, or the store was
    // replaced from outside) stays, behind the store's entries.
    // A parked entry the store read took was its stored twin's equal, so it
    // would not have moved in.
    for (std::size_t i = 0; i < parked_.size(); ++i) {
        if (parkedTwins.taken[i]) continue;
        TarvelonRequest& request = parked_[i];
        if (!moveIn(request)) continue;
        rebuilt.back().tryCount = 0;
        compact = true;
    }
    for (TarvelonRequest& request : _failedQueue)
        if (moveIn(request)) compact = true;
    parked_.clear();
    _failedQueue = std::move(rebuilt);
    if (snapshotPath_.empty()) return;

    nextId_ = stored.nextId;
    liveSizes_.clear();
    liveBytes_ = 0;
    for (TarvelonRequest* request : LiveEntries()) {
        nextId_ = std::max(nextId_, request->journalId + 1);
        if (request->journalId == 0) continue;
        liveSizes_[request->journalId] = LiveSize(*request);
        liveBytes_ += LiveSize(*request);
    }
    pendingLines_.clear();
    parseCache_->Dropped();
    written_ = changes_;
    CloseJournal();
    if (compact) {
        Compact();
        return;
    }
    if (stored.journalExists) {
        journalBytes_ = stored.journalBytes;
        compactNeeded_ = !OpenJournal(false);
    } else if (!stored.entries.empty() || engine::Files::Exists(QUEUE_DATA_FILE)) {
        // A snapshot written before there were journals is read as it is;
        // the journal starts beside it.
        journalBytes_ = stored.snapshotHeader.size();
        compactNeeded_ =
            !engine::Files::ReplacePath(journalPath_, stored.snapshotHeader) || !OpenJournal(false);
    }
    for (TarvelonRequest* request : unnamed) JournalAdd(*request);
}

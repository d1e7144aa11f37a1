#include "sdk/Tarvelon.h"

#include "sdk/TarvelonLog.h"

std::vector<Tarvelon::Report>& Tarvelon::Recorded() {
    static std::vector<Report> reports;
    return reports;
}

const std::vector<Tarvelon::Report>& Tarvelon::Reports() {
    return Recorded();
}

void Tarvelon::ClearReports() {
    Recorded().clear();
}

void Tarvelon::Event(const std::string& type, std::int32_t level, std::optional<Params> parameters,
                     const std::string& originalLevelId) {
    TarvelonLog::Log("EVENT", "Event: " + type + ", Level: " + std::to_string(level) +
                                  ", Parameters: " + (parameters ? parameters->ToString() : ""));
    Recorded().push_back({type, level, originalLevelId, std::move(parameters)});
}

void Tarvelon::LevelStarted(std::int32_t level, const std::string& originalLevelId,
                            std::optional<Params> parameters) {
    Event(LEVEL_STARTED, level, std::move(parameters), originalLevelId);
}

#include "growth/rival/AIBase.h"

#include <algorithm>

#include "growth/rival/MissionBase.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"

AIBase::AIBase(const AIBase& other)
    : engine::Component(other),
      navmesh(other.navmesh),
      anim(other.anim),
      isLooped(other.isLooped),
      rivalsettings(other.rivalsettings),
      displayName(other.displayName),
      orderedMissions(other.orderedMissions) {}

void AIBase::Start() {
    DecodeMission();
    ShowName();
}

void AIBase::Update() {
    ExacuteMission();
    if (!displayName) return;
    // Facing the camera's way rather than the camera itself keeps every label
    // parallel to the screen.
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // While neither the label nor the camera has moved since the label last
    // turned, the turn would give the rotation it has (a stamp names one
    // transform in one placement).
    engine::Transform* label = displayName->transform;
    const std::uint64_t cameraStamp = camera->transform->WorldStamp();
    if (label->WorldStamp() == labelStamp_ && cameraStamp == cameraStamp_) return;
    label->LookAt(camera->transform->Position() + camera->transform->Forward() * LabelLookDistance);
    labelStamp_ = label->WorldStamp();
    cameraStamp_ = cameraStamp;
}

void AIBase::DecodeMission() {
    allMissions.clear();
    for (const auto& mission : orderedMissions)
        if (mission) allMissions.push_back(mission->Exacute(*this));
    // A character without missions idles.
    currentmission = allMissions.empty() ? nullptr : allMissions.front();
    finished_ = false;
}

void AIBase::ShowName() {
    if (displayName && rivalsettings) displayName->text = rivalsettings->Name();
}

void AIBase::SetWalking(bool walking) {
    if (anim) anim->SetBool(AnimaitonHashes::walk, walking);
}

void AIBase::ExacuteMission() {
    if (!currentmission || finished_) return;
    // Held here: the callbacks may replace the list.
    const std::shared_ptr<MissionData> mission = currentmission;
    if (!mission->isMissionStarted) {
        mission->isMissionStarted = true;
        if (mission->onStartedMission) mission->onStartedMission();
        return;
    }
    if (mission->missioncompletedRule && !mission->missioncompletedRule()) {
        if (mission->onUpdatedMission) mission->onUpdatedMission();
        return;
    }
    if (mission->onCompletedMisson) mission->onCompletedMisson();
    if (auto it = std::find(allMissions.begin(), allMissions.end(), mission);
        it != allMissions.end())
        allMissions.erase(it);
    if (!allMissions.empty())
        currentmission = allMissions.front();
    else if (isLooped)
        DecodeMission();
    else
        finished_ = true;  // the finished record stays current; nothing more runs
}

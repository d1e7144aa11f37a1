#pragma once

// What the kitchen's pads and panels ask of a machine.
class IResourceProcessor {
public:
    virtual ~IResourceProcessor() = default;
    virtual void UpdateUI() = 0;
    virtual void SpawnNewFood() = 0;
};

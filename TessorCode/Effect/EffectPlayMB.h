#pragma once
// Plays and stops all particle systems and animators of an effect together,
// estimates how long one play lasts, and reports start, pause, progress and
// completion to listeners (called in the order added, from a snapshot of the
// list, so a listener may add, remove or restart freely).
#include <string>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/Renderer.h"
#include "TessorCode/Core/ActionList.h"

namespace Tessor {

// Plays an effect's particles and animators together and reports its progress.
class EffectPlayMB : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<engine::Ref<engine::ParticleSystem>> systemList;
    std::vector<engine::Ref<engine::Animator>> animatorList;
    std::vector<engine::Ref<engine::Renderer>> mRendererList;
    // Sorting layer given to every renderer when it wakes (none when empty).
    std::string layerName;
    float playTime = 0.0f;
    float playMaxTime = 0.0f;
    bool isPlay = false;

    int AddOnPlayComplete(std::function<void()> fn) { return OnPlayComplete.Add(std::move(fn)); }
    void RemoveOnPlayComplete(int id) { OnPlayComplete.Remove(id); }
    int AddOnPlayStart(std::function<void()> fn) { return OnPlayStart.Add(std::move(fn)); }
    void RemoveOnPlayStart(int id) { OnPlayStart.Remove(id); }
    int AddOnPlayPause(std::function<void()> fn) { return OnPlayPause.Add(std::move(fn)); }
    void RemoveOnPlayPause(int id) { OnPlayPause.Remove(id); }
    int AddOnPlayTime(std::function<void(float)> fn) { return OnPlayTime.Add(std::move(fn)); }
    void RemoveOnPlayTime(int id) { OnPlayTime.Remove(id); }

    void Awake() override;
    void FixedUpdate() override { CheckPaySus2(); }

    // Length of one play: from the last enabled particle system in the list
    // (delay + lifetime or duration + 1), raised to the longest animator clip.
    void CalMaxPlayTime();
    void AllPlay();
    void AllStop();
    void IsLoop(bool loop);
    void SetSortingLayer(const std::string& name);
    void SetLayer(int sortingLayerId);
    // Completion by the estimated length (run every physics step).
    void CheckPaySus2();
    // Completion once every particle system has stopped (not run by the step).
    void CheckPaySus1();

    ActionList<> OnPlayComplete;
    ActionList<> OnPlayStart;
    ActionList<> OnPlayPause;
    ActionList<float> OnPlayTime;

private:
    void Complete();
};

}  // namespace Tessor

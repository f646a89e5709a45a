/*
 * Works out how the race ended and writes it into the result screen's texts and buttons. Refresh
 * looks up the finish line and the player's tank anew on each call, takes place and time from
 * Terminus and the best time from LevelProgress, and stores nothing of its own, so OnEnable and
 * Start can both run it. Both buttons end in ReplaceActiveScene, with the name of the same scene
 * or of the one after it in the level list.
 */
#include "Game/UIResult.h"

#include <cstdio>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/Tween/Tween.h"
#include "Game/LevelList.h"
#include "Game/LevelProgress.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/Core/Markers.h"

using namespace engine;

namespace {

// Rounds for display only: 74.52 and 74.48 both read "74.5 s", while Refresh compares the full
// values.
std::string ResultSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

void SetResultText(const Ref<Text>& ref, const std::string& text) {
    // An unset text is skipped, so a screen may leave out some of the lines.
    if (Text* t = ref.TryGet()) t->set_text(text);
}

// Swaps the active scene for `name` at the end of this frame (after the click's
// callback has returned); the new one is read over the next frames and wakes after
// that, so its singletons never meet the old ones.
void ReplaceActiveScene(std::string name) {  // a copy: the old scene takes its name with it
    if (Scene* scene = SceneManager::GetActiveScene()) SceneManager::UnloadScene(scene);
    SceneManager::LoadSceneAsync(name);
}

}  // namespace

void UIResult::OnEnable() {
    Tessor::AudioMa::PlayAudio("Audio/2", false, 0.0f);
    Refresh();
}

// Button listeners are added here and not in OnEnable, where each new showing would add another
// and one click would act several times.
void UIResult::Start() {
    Refresh();
    Button* button = mBtnContinue.TryGet();
    if (!button) {
        Log::Error("UIResult: mBtnContinue is not set");
    } else {
        tween::PunchScale(button->transform(), Vector3(0.2f, 0.2f, 0.2f), 1.0f, 1, 1.0f).SetLoops(-1);
        button->onClick.AddListener([] { Continue(); });
    }
    // Unlike mBtnContinue, a missing mBtnNext is accepted without an error.
    if (Button* next = mBtnNext.TryGet()) next->onClick.AddListener([] { NextLevel(); });
}

void UIResult::Refresh() {
    Scene* scene = SceneManager::GetActiveScene();
    const std::string level = scene ? scene->name() : std::string();
    auto* finish = SceneObject::FindObjectOfType<Terminus>();
    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    // -1 covers a missing finish line, a missing player tank and a player who has not arrived; all
    // three are shown as out of the race.
    const int place = finish && player ? finish->FinishPlace(player) : -1;
    const int tanks = static_cast<int>(SceneObject::FindObjectsOfType<BaseTank>().size());
    const double best = LevelProgress::BestTime(level);
    if (place >= 0) {
        // A place of 0 or more implies that both pointers were found, so neither is tested again.
        const double time = finish->FinishTime(player);
        SetResultText(mTitle, finishedTitle);
        SetResultText(mPlace, "Place " + std::to_string(place + 1) + " of " + std::to_string(tanks));
        SetResultText(mTime, "Time " + ResultSeconds(time));
        // The finish was recorded before this screen opened: an equal best is this race's.
        bool newBest = best >= 0.0 && time <= best;
        // With a stored best of 74.5, a time of 74.5 shows "New best time!" and a time of 76 shows
        // "Best 74.5 s". Without a stored time best is -1 and the text is cleared.
        SetResultText(mBest, newBest ? "New best time!" : best >= 0.0 ? "Best " + ResultSeconds(best) : "");
    } else {
        SetResultText(mTitle, deadTitle);
        SetResultText(mPlace, "Out of the race");
        // Cleared so that no text from the scene or an earlier call stays visible.
        SetResultText(mTime, "");
        SetResultText(mBest, best >= 0.0 ? "Best " + ResultSeconds(best) : "");
    }
    // The next level opens once this one has been finished (now or before).
    if (Button* next = mBtnNext.TryGet()) {
        std::vector<LevelEntry> levels = LevelList::Load();
        // Testing place as well as the stored finish opens the next level even when saving is off
        // and nothing was recorded. The last level, or a scene not in the list, has no next name
        // and keeps the button hidden.
        bool open = !LevelList::Next(levels, level).empty() && (place >= 0 || LevelProgress::Finished(level));
        next->gameObject()->SetActive(open);
    }
}

void UIResult::Continue() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) {
        Log::Error("UIResult: no active scene to race again");
        return;
    }
    // The same name is loaded again, so the race starts from the scene as stored.
    ReplaceActiveScene(scene->name());
}

bool UIResult::NextLevel() {
    Scene* scene = SceneManager::GetActiveScene();
    std::string next = scene ? LevelList::Next(LevelList::Load(), scene->name()) : std::string();
    // An empty name stands for no active scene, a missing list, an unknown scene or the last
    // level; the current scene then stays loaded.
    if (next.empty()) {
        Log::Error("UIResult: no level after this one");
        return false;
    }
    ReplaceActiveScene(next);
    return true;
}

RTTR_REGISTRATION {
    engine::reflect::Class<UIResult>("UIResult")
        .Constructible()
        .Attribute<Tessor::AAutoQuote>()
        .Field("mBtnContinue", &UIResult::mBtnContinue)
        .Field("mBtnNext", &UIResult::mBtnNext)
        .Field("mTitle", &UIResult::mTitle)
        .Field("mPlace", &UIResult::mPlace)
        .Field("mTime", &UIResult::mTime)
        .Field("mBest", &UIResult::mBest)
        .Field("finishedTitle", &UIResult::finishedTitle)
        .Field("deadTitle", &UIResult::deadTitle)
        .Method("Continue", &UIResult::Continue)
        .Method("NextLevel", &UIResult::NextLevel);
}

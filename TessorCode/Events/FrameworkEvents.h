#pragma once
// The framework's event classes. Each names an event identifier (EventId); the
// values delivered are whatever the notifier passes.
#include <cstdint>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Events/BaseEventArgs.h"

namespace Tessor {

// All managers of the framework root are ready; no values.
class TessorInitArgs : public EventArgs<TessorInitArgs> {};
// The game's main object is about to run its first frame; no values.
class GameInitArgs : public EventArgs<GameInitArgs> {};
// A system has initialised; isQueueInit tells whether it started in the queue.
class SystemInitArgs : public EventArgs<SystemInitArgs> {
public:
    bool isQueueInit = false;
};
// The configuration component has loaded its last asset bundle; no values.
class ABLoadCompleteArgs : public EventArgs<ABLoadCompleteArgs> {};
// A scene load begins; the scene name as text.
class StartLoadSceneArgs : public EventArgs<StartLoadSceneArgs> {};
// A scene load ended; one EndLoadEndSceneArgs.
class EndLoadEndSceneArgs : public EventArgs<EndLoadEndSceneArgs> {
public:
    std::string scene;
};
// Every part of a scene is ready; the scene name.
class Scene3DPackInitArgs : public EventArgs<Scene3DPackInitArgs> {
public:
    std::string sceneName;
};
// A floating text for the pop-up window (scrolling across with isBulletPop).
class UIPopTextArgs : public EventArgs<UIPopTextArgs> {
public:
    bool isBulletPop = false;
    std::string text;
};
// The GM console received a message; one WebGMJson record.
class WebGMJsonArgs : public EventArgs<WebGMJsonArgs> {};
class WebGMEditorArgs : public EventArgs<WebGMEditorArgs> {};
// Animation-state hooks; two texts.
class EventStarSMBArgs : public EventArgs<EventStarSMBArgs> {};
// A bouncing damage text to show over an object.
class BloodBounceArgs : public EventArgs<BloodBounceArgs> {
public:
    engine::Ref<engine::SceneObject> go;
    std::string text;
};
class DeadGameObjArgs : public EventArgs<DeadGameObjArgs> {};
class Collision2DArgs : public EventArgs<Collision2DArgs> {};
class EntityMoveCollision2DArgs : public EventArgs<EntityMoveCollision2DArgs> {};
// A step of the UI guide, by id.
class UIGuideArgs : public EventArgs<UIGuideArgs> {
public:
    int32_t id = 0;
};
// The UI guide begins.
class UIGuideBeginArgs : public EventArgs<UIGuideBeginArgs> {
public:
    int32_t id = 0;
};
class NullEventArgs : public EventArgs<NullEventArgs> {};

}  // namespace Tessor

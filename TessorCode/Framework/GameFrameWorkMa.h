#pragma once
// The framework root: survives scene loads, creates the child roots "effect",
// "entity" and "ui", collects and adds managers, initialises them as a batch
// or a queue, polls their readiness every initTimeDelta seconds with a limit
// of initTimer, then calls OnTessorInit() and notifies TessorInitArgs.
//
// A game derives its own root, overrides OnTessorInit() and adds its managers
// in OnAwakeAddMa() with AddPack / AddMB (see docs/startup.md).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "TessorCode/Core/MaMono.h"
#include "TessorCode/Core/TypeName.h"
#include "TessorCode/Framework/MaHandle.h"

namespace Tessor {

// The framework root: creates the child roots and initialises the managers.
class GameFrameWorkMa : public MaMono<GameFrameWorkMa> {
    RTTR_ENABLE(MaMono<GameFrameWorkMa>)
public:
    // One manager in an initialisation run.
    struct InitPack {
        MaHandle ma;
        bool isInitRun = false;
    };

    // Managers initialised together: built with AddMB, started with StartInit.
    class MaPack {
    public:
        std::vector<InitPack> packList;

        template <typename T>
        MaPack& AddMB(std::string goName = {}) {
            if (goName.empty()) goName = ShortTypeName<T>();
            GameFrameWorkMa* root = GameFrameWorkMa::I();
            packList.push_back({root ? root->AddMB<T>(goName) : MaHandle(), false});
            return *this;
        }
        // Runs CheckInit(packList, action) on CoroutineTool rather than on the root.
        MaPack& StartInit(std::function<void()> action);
        // The last pack, or null when there is none.
        InitPack* LastPack() { return packList.empty() ? nullptr : &packList.back(); }
    };

    engine::Ref<engine::Transform> entity;
    engine::Ref<engine::Transform> effect;
    engine::Ref<engine::Transform> ui;
    engine::Ref<engine::Transform> main;
    float initTime = 0.0f;
    float initTimer = 6.0f;
    float initTimeDelta = 0.5f;
    bool isQueueInitMa = false;
    bool isQueueInitSystem = false;
    std::vector<MaHandle> maAll;
    std::map<std::string, engine::Ref<engine::SceneObject>> systemDic;

    void Awake() override;
    void Start() override;

    virtual void OnAwakeAddMa() {}
    // The framework's own managers: EffectMa under "effect", GameSpeedMB under main.
    virtual void AddVxMa();
    // Called once when the root's initialisation run completes, before the ready event.
    virtual void OnTessorInit() = 0;
    void OnTessorInitComplete();

    // Adds a manager component of type T under the object named goName (made
    // when missing). Empty when that object already has a T ("重复组件: " is
    // logged) or when T is no manager.
    template <typename T>
    MaHandle AddMB(const std::string& goName) {
        // The new manager's Awake may destroy itself, its object or this root:
        // their memory stays until this call returns, and handles tell.
        engine::DestroyBarrier barrier;
        engine::Ref<GameFrameWorkMa> self(this);
        engine::SceneObject* host = nullptr;
        auto it = systemDic.find(goName);
        if (it != systemDic.end() && !it->second.IsNull()) {
            host = it->second.TryGet();
            if (host->GetComponent<T>()) {
                engine::Log::Error("重复组件: " + goName);
                return {};
            }
        }
        bool madeHost = host == nullptr;
        if (madeHost) {
            host = engine::SceneObject::Create(goName);
            engine::SceneObject::DontDestroyOnLoad(host);
        }
        engine::Ref<engine::SceneObject> hostRef(host);
        engine::Ref<T> component(host->AddComponent<T>());
        if (!self || !hostRef || !component) {
            // Nothing half-made is kept: an object made for a manager that went goes too.
            if (madeHost) engine::Object::DestroyImmediate(hostRef.TryGet());
            return {};
        }
        if (madeHost) {
            systemDic[goName] = hostRef;
            host->transform()->SetParent(transform(), false);
            host->set_name(goName);
        }
        if (IMa* ma = dynamic_cast<IMa*>(component.get())) {
            MaHandle h(ma, component.get());
            maAll.push_back(h);
            return h;
        }
        return {};
    }
    template <typename T>
    MaPack AddPack(const char* goName = nullptr) {
        MaPack pack;
        pack.packList.push_back({AddMB<T>(goName ? std::string(goName) : ShortTypeName<T>()), false});
        return pack;
    }

    template <typename T>
    void RemoveMB(std::string name = {}) {
        if (name.empty()) name = ShortTypeName<T>();
        auto it = systemDic.find(name);
        if (it == systemDic.end()) return;
        engine::SceneObject* host = it->second.TryGet();
        if (!host) return;
        T* component = host->GetComponent<T>();
        if (!component) return;
        // Release and OnDisable may destroy the manager, its object or this root.
        engine::DestroyBarrier barrier;
        engine::Ref<engine::SceneObject> hostRef(host);
        engine::Ref<T> componentRef(component);
        if (IMa* ma = dynamic_cast<IMa*>(component))
            engine::CallOut::Run("GameFrameWorkMa.RemoveMB " + name, [ma] { ma->Release(); });
        if (componentRef) component->set_enabled(false);
        engine::Object::DestroyImmediate(componentRef.TryGet());
        engine::Object::DestroyImmediate(hostRef.TryGet());
    }
    // A fresh run over all of maAll.
    void CheckSystemInit(std::function<void()> onComplete);
    // `owner` (a literal: the routine keeps the pointer) names the completion in
    // the log when it throws.
    engine::Routine CheckInit(std::vector<InitPack> packList, std::function<void()> onComplete,
                              const char* owner = "GameFrameWorkMa.CheckInit");
    // The time-limit test: true when the limit is reached with a manager not ready.
    bool CheckInit(std::vector<InitPack>& list);
    // True when every manager is ready (starting those not started yet, in order).
    bool ParallelInit(std::vector<InitPack>& list);
    engine::Routine QueueInit(std::vector<InitPack>& list);

private:
    std::vector<InitPack> PacksOfAll() const;
};

// Announces the game's start before its first frame.
class GameMain : public MaMono<GameMain> {
    RTTR_ENABLE(MaMono<GameMain>)
public:
    void Start() override;
};

// A base for step-by-step work components.
class IWorkStep : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    int32_t stepCounter = 0;
    int32_t stepIndex = 0;
    bool isStart = false;

    bool IsComplete() const { return isStart && stepIndex >= stepCounter - 1; }
    // Advances one step, then waits for the end of the frame.
    virtual engine::Routine SubStep();
    virtual bool CanNext() { return true; }
    virtual void Prepare() = 0;
    virtual engine::Routine SetStart() = 0;
    virtual engine::Routine SetEnd() = 0;
};

}  // namespace Tessor

/*
 * Brings a root object's managers to readiness, then announces it on the event bus. Awake builds
 * the child objects and, outside queue mode, gathers and initialises managers; Start then runs the
 * CheckInit routine over a copy of maAll, which either awaits QueueInit or polls ParallelInit
 * against a time limit. Reaching the limit is logged but does not stop the completion callback.
 * Manager code may destroy the root, so the routines test a handle to it before using its members
 * again.
 */
#include "TessorCode/Framework/GameFrameWorkMa.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Timer/GameSpeedMB.h"

namespace Tessor {

void GameFrameWorkMa::Awake() {
    MaMono<GameFrameWorkMa>::Awake();
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    if (main.IsNull()) main = engine::Ref<engine::Transform>(transform());
    for (const char* name : {"effect", "entity", "ui"}) {
        engine::SceneObject* child = engine::SceneObject::Create(name);
        child->transform()->SetParent(main.TryGet(), false);
        // Filed by name so that AddMB reuses this object instead of making a second one.
        systemDic[name] = engine::Ref<engine::SceneObject>(child);
        engine::Ref<engine::Transform> t(child->transform());
        if (std::string(name) == "effect") effect = t;
        if (std::string(name) == "entity") entity = t;
        if (std::string(name) == "ui") ui = t;
    }
    engine::Ref<GameFrameWorkMa> self(this);
    OnAwakeAddMa();
    // In queue mode nothing is collected or initialised here: Start queues just what AddMB has put
    // in maAll.
    if (self.IsNull() || isQueueInitMa) return;
    // Every manager on the root and its active descendants, the root first.
    std::vector<MaHandle> found;
    // (Active by their own flags up to the root: the cached hierarchy flags of the
    // children may not be set yet while the root wakes.)
    engine::SceneObject* rootObject = gameObject();
    // The root's own flag is not tested; the walk stops on reaching it.
    auto activeUnderRoot = [rootObject](engine::SceneObject* o) {
        for (; o && o != rootObject; o = o->parentObject())
            if (!o->activeSelf()) return false;
        return true;
    };
    for (engine::Behaviour* b : rootObject->GetComponentsInChildren<engine::Behaviour>(true))
        if (IMa* ma = dynamic_cast<IMa*>(b); ma && activeUnderRoot(b->gameObject()))
            found.emplace_back(ma, b);
    // Walks found, not maAll, because an Init that calls AddMB grows maAll and would invalidate
    // the iteration.
    for (const MaHandle& h : found) {
        maAll.push_back(h);
        // Init may destroy anything, this root included.
        if (IMa* ma = h.get()) ma->Init();
        if (self.IsNull()) return;
    }
}

void GameFrameWorkMa::Start() {
    engine::Ref<GameFrameWorkMa> self(this);
    StartRoutine(CheckInit(
        PacksOfAll(),
        [self] {
            if (GameFrameWorkMa* root = self.TryGet()) root->OnTessorInitComplete();
        },
        "GameFrameWorkMa.OnTessorInit"));
}

// Managers added to maAll later are not part of the run. Each flag starts false, so a run calls
// Init even on managers that Awake or an earlier run has initialised.
std::vector<GameFrameWorkMa::InitPack> GameFrameWorkMa::PacksOfAll() const {
    std::vector<InitPack> packs;
    for (const MaHandle& h : maAll) packs.push_back({h, false});
    return packs;
}

void GameFrameWorkMa::AddVxMa() {
    // AddMB looks the name up in systemDic. Awake files the effect object there but not main, so
    // unless main's name is already filed, GameSpeedMB lands on a new object of that name,
    // parented to the root.
    AddMB<EffectMa>(effect.IsNull() ? std::string("effect") : effect->gameObject()->name());
    AddMB<GameSpeedMB>(main.IsNull() ? name() : main->gameObject()->name());
}

void GameFrameWorkMa::OnTessorInitComplete() {
    engine::Ref<GameFrameWorkMa> self(this);
    OnTessorInit();
    // OnTessorInit may destroy the root, and then no ready event is sent. Handlers registered
    // after the event miss it, as the bus keeps nothing for them.
    if (self.IsNull()) return;
    EventMa::Notify(TessorInitArgs::EventId);
}

void GameFrameWorkMa::CheckSystemInit(std::function<void()> onComplete) {
    StartRoutine(CheckInit(PacksOfAll(), std::move(onComplete), "GameFrameWorkMa.CheckSystemInit"));
}

// packList is taken by value so that it lives in the routine's frame; QueueInit refers to it
// across its waits.
engine::Routine GameFrameWorkMa::CheckInit(std::vector<InitPack> packList, std::function<void()> onComplete,
                                           const char* owner) {
    engine::Ref<GameFrameWorkMa> self(this);
    if (isQueueInitMa) {
        co_await QueueInit(packList);
        if (self.IsNull()) co_return;
        // A completion may destroy the root, throw, or start runs again (the
        // routine scheduler bounds that chain).
        engine::CallOut::Run(owner, onComplete);
        co_await engine::WaitEndOfFrame{};
        co_return;
    }
    for (;;) {
        // ParallelInit can destroy the root through a manager's Init, so the handle is tested
        // before the time-limit check writes to initTime.
        if (ParallelInit(packList) || (!self.IsNull() && CheckInit(packList))) {
            if (self.IsNull()) co_return;
            engine::CallOut::Run(owner, onComplete);
            co_await engine::WaitEndOfFrame{};
            co_return;
        }
        if (self.IsNull()) co_return;
        co_await engine::WaitSeconds{initTimeDelta};
        if (self.IsNull()) co_return;
    }
}

// Counts polls, not real time. With the defaults, 0.5 is added per call and the 12th call reaches
// 6.0; the first poll has no wait before it, so that is about 5.5 seconds into a run that began at
// zero.
bool GameFrameWorkMa::CheckInit(std::vector<InitPack>& list) {
    initTime += initTimeDelta;
    if (initTime < initTimer) return false;
    initTime = 0;
    for (const InitPack& p : list) {
        IMa* ma = p.ma.get();
        // Destroyed managers and the empty handles of a failed AddMB do not count as unready.
        if (!ma || ma->IsInit()) continue;
        VxDebug::LogError(std::string("not init Ma :") + (ma->IsInit() ? "True" : "False"));
        return true;
    }
    return false;
}

bool GameFrameWorkMa::ParallelInit(std::vector<InitPack>& list) {
    // By index: a manager's Init may add packs or destroy managers.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].isInitRun) {
            list[i].isInitRun = true;
            if (IMa* ma = list[i].ma.get()) ma->Init();
        }
        IMa* ma = list[i].ma.get();
        // Stops at the first manager that is not ready, so later ones are not even started. With A
        // ready, B pending and C behind it, C's Init waits for a poll that finds B ready.
        if (ma && !ma->IsInit()) return false;
    }
    return true;
}

engine::Routine GameFrameWorkMa::QueueInit(std::vector<InitPack>& list) {
    engine::Ref<GameFrameWorkMa> self(this);
    for (size_t i = 0; i < list.size(); ++i) {
        // The limit applies to each manager here, not to the whole run.
        initTime = 0;
        list[i].isInitRun = true;
        if (IMa* ma = list[i].ma.get()) ma->Init();
        if (self.IsNull()) co_return;
        for (;;) {
            // Waits before the first test, so even a manager that is ready at once costs one
            // initTimeDelta.
            co_await engine::WaitSeconds{initTimeDelta};
            if (self.IsNull()) co_return;
            IMa* ma = list[i].ma.get();
            if (!ma || ma->IsInit()) break;
            initTime += initTimeDelta;
            if (initTime < initTimer) continue;
            VxDebug::LogError("not init Ma :False");
            // Gives up on this manager only; the queue goes on to the next.
            break;
        }
    }
    co_await engine::WaitEndOfFrame{};
}

// Without a root the action is never called. The routine gets a copy of packList, so packs added
// afterwards need another StartInit.
GameFrameWorkMa::MaPack& GameFrameWorkMa::MaPack::StartInit(std::function<void()> action) {
    if (GameFrameWorkMa* root = GameFrameWorkMa::I())
        CoroutineTool::I()->StartRoutine(root->CheckInit(packList, std::move(action), "MaPack.StartInit"));
    return *this;
}

void GameMain::Start() {
    // Set before the notification, so handlers run with it already true.
    isInit = true;
    EventMa::Notify(GameInitArgs::EventId);
}

// With stepCounter 3 and stepIndex starting at 0, the second SubStep brings stepIndex to 2 and
// IsComplete turns true, provided isStart is set.
engine::Routine IWorkStep::SubStep() {
    ++stepIndex;
    co_await engine::WaitEndOfFrame{};
}

}  // namespace Tessor

// Only GameMain is registered as constructible; the other two classes have pure virtual methods.
// maAll and systemDic are left out, being filled at run time.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::GameFrameWorkMa>("Tessor.GameFrameWorkMa")
        .Field("entity", &Tessor::GameFrameWorkMa::entity)
        .Field("effect", &Tessor::GameFrameWorkMa::effect)
        .Field("ui", &Tessor::GameFrameWorkMa::ui)
        .Field("main", &Tessor::GameFrameWorkMa::main)
        .NonPublicField("initTime", &Tessor::GameFrameWorkMa::initTime)
        .NonPublicField("initTimer", &Tessor::GameFrameWorkMa::initTimer)
        .NonPublicField("initTimeDelta", &Tessor::GameFrameWorkMa::initTimeDelta)
        .Field("isQueueInitMa", &Tessor::GameFrameWorkMa::isQueueInitMa)
        .NonPublicField("isQueueInitSystem", &Tessor::GameFrameWorkMa::isQueueInitSystem);
    Class<Tessor::GameMain>("Tessor.GameMain").Constructible();
    Class<Tessor::IWorkStep>("Tessor.IWorkStep")
        .Field("stepCounter", &Tessor::IWorkStep::stepCounter)
        .Field("stepIndex", &Tessor::IWorkStep::stepIndex)
        .Field("isStart", &Tessor::IWorkStep::isStart);
}

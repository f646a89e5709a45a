/*
 * Runs the life of scene graph nodes: creation, placing in a scene, switching on and off,
 * destruction and lookup. activeInHierarchy_ caches whether an object's own flag, its ancestors
 * and its scene together let it be active, and UpdateActiveInHierarchy carries a change down the
 * tree, waking parents before children and switching children off before parents. Callbacks run in
 * the middle of these passes and may destroy, move or switch the objects being walked, so the
 * passes hold ActivationFrame or Ref handles and look at the flags again. DestroyNow switches the
 * tree off, destroys the children, then detaches and retires the object.
 */
#include "Engine/Core/SceneObject.h"

#include <algorithm>

#include "Engine/Core/ActivationFrame.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"

namespace engine {

// The transform becomes components_[0], and transform_ is a plain pointer into that entry. The new
// object has no scene yet and stays inactive until Place gives it a parent or a scene.
SceneObject::SceneObject(const std::string& name, bool rect) : Object(name) {
    std::unique_ptr<Transform> t;
    if (rect) {
        t = std::make_unique<RectTransform>();
    } else {
        t = std::make_unique<Transform>();
    }
    transform_ = t.get();
    transform_->gameObject_ = this;
    components_.push_back(std::move(t));
}

namespace {
SceneObject* Place(SceneObject* o, Transform* parent) {
    if (parent) {
        o->transform()->SetParent(parent, false);
    } else {
        Scene* s = SceneRegistry::Active();
        // A scene is needed here: with a null scene_ a root fails ParentAllowsActive and would
        // never become active.
        if (!s) s = SceneRegistry::Create("Untitled");
        o->MoveToScene(s);
    }
    return o;
}
}  // namespace

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    return Place(new SceneObject(name, false), parent);
}

SceneObject* SceneObject::CreateUI(const std::string& name, Transform* parent) {
    return Place(new SceneObject(name, true), parent);
}

// Popping one by one fixes the order, which std::vector leaves open when it clears itself. The
// destructors of the other components still find the transform in place.
SceneObject::~SceneObject() {
    // Components go in reverse order, the transform last.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::set_layer(int l) {
    // A value out of range leaves the old layer: set_layer(32) logs an error and changes nothing.
    if (l < 0 || l > 31) {
        Log::Error("A layer must be in 0..31, got " + std::to_string(l));
        return;
    }
    layer_ = l;
}

SceneObject* SceneObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

// One step up is enough, because the parent's cached flag already sums up its own ancestors. A
// root depends on its scene instead: no scene, or a dormant one, keeps it off.
bool SceneObject::ParentAllowsActive() const {
    if (SceneObject* p = parentObject()) return p->activeInHierarchy_;
    return scene_ && !scene_->dormant();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Under an inactive parent this changes nothing yet; the new activeSelf_ takes effect when the
    // parent is switched on.
    UpdateActiveInHierarchy(ParentAllowsActive());
}

// Inlined into the switch of the tree (it runs once per object there).
[[gnu::always_inline]] inline void SceneObject::ActivateComponents() {
    // Cleared before any callback: were it still set, an Awake that switches this object off would
    // make DeactivateComponents return early and leave components enabled.
    pendingWake_ = false;
    // The components that run no code of their own (every moment known to be
    // empty) are switched here without handles; from the first one that runs
    // code on, the pass goes on out of line, with handles.
    struct Slow {
        [[gnu::noinline]] static void From(SceneObject* o, size_t first) {
            ActivationFrame self(o);  // a callback may destroy this object at once
            // The size and the active flag are read again each round, since a callback may add or
            // remove components or switch the object off.
            for (size_t i = first; i < o->components_.size() && o->activeInHierarchy_; ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyRequested()) continue;
                ActivationFrame alive(c);
                if (auto* b = c->AsBehaviour()) {
                    if (!b->awoken_) {
                        // Set before the call, so that a nested pass started from inside Awake
                        // does not call it a second time.
                        b->awoken_ = true;
                        ActivationFrame::CallOut([b] { b->Awake(); });
                        // self.alive() has to come first: if Awake destroyed the object, o must
                        // not be read.
                        if (!self.alive() || !o->activeInHierarchy_) break;
                    }
                    if (alive.alive() && b->enabled_ && !b->enableCalled_) PlayerLoop::BehaviourEnabled(b);
                } else if (!c->IsQuiet(Component::kQuietEngineEnable)) {
                    ActivationFrame::CallOut([c] { c->OnEngineEnable(); });
                }
                if (!self.alive()) break;
                // If component 2 leaves, the old component 3 is now at index 2, so i goes to 1 and
                // back to 2. At index 0 the unsigned i wraps around and ++i brings it back to 0.
                if (!alive.alive()) --i;  // it left the list: the next one moved into its place
            }
        }
    };
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyRequested()) continue;
        if (Behaviour* b = c->AsBehaviour()) {
            // The slow pass starts at i, not at 0, because the components before it have been
            // dealt with here.
            if (!b->awoken_) return Slow::From(this, i);
            if (!b->enabled_ || b->enableCalled_) continue;
            if (!b->IsQuiet(Component::kQuietEngineEnable) || !b->IsQuiet(Component::kQuietEnable))
                return Slow::From(this, i);
            PlayerLoop::BehaviourEnabled(b);  // runs no code of the behaviour
        } else if (!c->IsQuiet(Component::kQuietEngineEnable)) {
            return Slow::From(this, i);
        }
    }
}

[[gnu::always_inline]] inline void SceneObject::DeactivateComponents() {
    if (pendingWake_) {  // marked active but never woken: nothing to switch off
        // Happens when a callback during WakeTrees switches off a tree whose objects are only
        // marked. Clearing the mark also makes WakeTrees pass over this object later.
        pendingWake_ = false;
        return;
    }
    // As above: without handles until the first component that runs code.
    struct Slow {
        [[gnu::noinline]] static void From(SceneObject* o, size_t first) {
            ActivationFrame self(o);  // OnDisable may destroy this object at once
            // Unlike the waking pass, this one does not skip components with a destroy request, so
            // those still enabled are switched off too.
            for (size_t i = first; self.alive() && i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                ActivationFrame alive(c);
                if (auto* b = c->AsBehaviour()) {
                    // enableCalled_ pairs the calls: a behaviour that was never enabled gets no
                    // disable. Its routines are checked separately, as they may exist without it.
                    if (b->enableCalled_) PlayerLoop::BehaviourDisabled(b);
                    if (alive.alive() && RoutineScheduler::HasRoutinesOf(b))
                        ActivationFrame::CallOut([b] { RoutineScheduler::StopAllOf(b); });
                } else if (!c->IsQuiet(Component::kQuietEngineDisable)) {
                    ActivationFrame::CallOut([c] { c->OnEngineDisable(); });
                }
                if (self.alive() && !alive.alive())
                    --i;  // it left the list: the next one moved into its place
            }
        }
    };
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (Behaviour* b = c->AsBehaviour()) {
            // Must come before the enableCalled_ test, or the routines of a behaviour that is not
            // enabled would go on running.
            if (RoutineScheduler::HasRoutinesOf(b)) return Slow::From(this, i);
            if (!b->enableCalled_) continue;
            if (!b->IsQuiet(Component::kQuietDisable) || !b->IsQuiet(Component::kQuietEngineDisable))
                return Slow::From(this, i);
            PlayerLoop::BehaviourDisabled(b);  // runs no code of the behaviour
        } else if (!c->IsQuiet(Component::kQuietEngineDisable)) {
            return Slow::From(this, i);
        }
    }
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    // An object being destroyed can't be switched any more, so a callback from its OnDestroy does
    // not wake it again.
    if (destroying_) return;
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk here: a child with activeSelf_ false stays off when its
    // parent comes on, and its descendants are not visited.
    if (now == activeInHierarchy_) return;
    // Stored before any callback runs, so callbacks see the new state and a nested call with the
    // same result returns at once.
    activeInHierarchy_ = now;
    ActivationFrame self(this);  // a callback may destroy this object at once
    auto switchChildren = [&] {
        const std::vector<Transform*>& children = transform_->children();
        // Switching on stops as soon as a callback switches this object off again; switching off
        // goes through the remaining children regardless.
        for (size_t i = 0; self.alive() && i < children.size() && (!now || activeInHierarchy_);) {
            // After the call this pointer is only compared, not followed, because the child may be
            // gone by then.
            Transform* kid = children[i];
            kid->gameObject()->UpdateActiveInHierarchy(now);
            if (!self.alive()) return;
            // A child destroyed or moved away by a callback: the next one is in its place now.
            if (i < children.size() && children[i] == kid) ++i;
        }
    };
    if (now) {
        ActivateComponents();
        // Children, unless a callback switched this object off again.
        if (self.alive()) switchChildren();
    } else {
        switchChildren();
        if (self.alive()) DeactivateComponents();
    }
}

void SceneObject::WakeTrees(const std::vector<SceneObject*>& roots) {
    // Handles rather than plain pointers: an Awake may destroy objects that come later in the
    // list, and TryGet then gives null.
    std::vector<Ref<SceneObject>> order;
    for (SceneObject* r : roots)
        if (r) r->MarkForWake(r->ParentAllowsActive(), order);
    for (auto& ref : order) {
        SceneObject* o = ref.TryGet();
        // The mark is gone if a callback has already woken the object or switched it off, so its
        // components don't wake twice.
        if (!o || !o->pendingWake_) continue;
        if (o->activeInHierarchy_) {
            o->ActivateComponents();
        } else {
            o->pendingWake_ = false;
        }
    }
}

// Lists parents before their children. For a root R with children A (switched off, with a child B)
// and C, the order is R, C: A ends its branch, so B is not marked.
void SceneObject::MarkForWake(bool parentActive, std::vector<Ref<SceneObject>>& order) {
    if (destroying_ || !parentActive || !activeSelf_ || activeInHierarchy_) return;
    activeInHierarchy_ = true;
    pendingWake_ = true;
    order.emplace_back(this);
    for (Transform* c : transform_->children()) c->gameObject()->MarkForWake(true, order);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    // The owner is set before OnAttached and Awake, so both can reach the object. In an inactive
    // object only OnAttached runs now; the rest waits for ActivateComponents.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (c->AsBehaviour()) ++behaviourCount_;
    PlayerLoop::Guard([c] { c->OnAttached(); });
    if (activeInHierarchy_ && !destroying_) {
        if (auto* b = c->AsBehaviour()) {
            Ref<SceneObject> self(this);  // Awake may destroy the object or the component at once
            Ref<Behaviour> alive(b);
            b->awoken_ = true;
            PlayerLoop::Guard([b] { b->Awake(); });
            // The handles are tested before any field is read. enableCalled_ is tested because
            // Awake may itself have led to the behaviour being enabled.
            if (self && alive && activeInHierarchy_ && b->enabled_ && !b->enableCalled_ &&
                !b->destroyRequested())
                PlayerLoop::BehaviourEnabled(b);
        } else {
            PlayerLoop::Guard([c] { c->OnEngineEnable(); });
        }
    }
    return c;
}

// A component that is not in the list, null included, is ignored. A behaviour is disabled first
// and gets OnDestroy only if its Awake ran.
void SceneObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    if (auto* b = c->AsBehaviour()) {
        if (b->enableCalled_) PlayerLoop::BehaviourDisabled(b);
        if (b->awoken_) PlayerLoop::Guard([b] { b->OnDestroy(); });
    } else if (activeInHierarchy_) {
        PlayerLoop::Guard([c] { c->OnEngineDisable(); });
    }
    // Callbacks may have changed the list: look again before erasing.
    it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // Counted down only after the second search, so a component already removed by a nested call
    // is not subtracted twice.
    if (c->AsBehaviour()) --behaviourCount_;
    std::unique_ptr<Component> gone = std::move(*it);
    components_.erase(it);
    gone->Retire();  // freed now, or when the outermost call-out returns
    // Retire has taken charge of the memory; without release() the unique_ptr would delete the
    // component a second time.
    gone.release();
}

void SceneObject::DestroyChildren() {
    // The count is read again each round, since OnDestroy may add or remove children. DestroyNow
    // takes the child out of the list, which is what brings the loop to its end.
    while (transform_->childCount() > 0) {
        SceneObject* child = transform_->GetChild(transform_->childCount() - 1)->gameObject();
        // DestroyNow returns at once for such a child, so without detaching it here the loop would
        // not end.
        if (child->destroying_) {
            // Its destruction is further up the stack (its OnDestroy destroyed this
            // object): it finishes without a parent.
            transform_->RemoveChild(child->transform_);
            // With no parent_, the child's own DestroyNow won't reach back into this object when
            // it resumes.
            child->transform_->parent_ = nullptr;
            continue;
        }
        child->DestroyNow();
    }
}

void SceneObject::DestroyNow() {
    if (destroying_) return;
    // Switch the whole tree off first: OnDisable everywhere before any OnDestroy.
    if (activeInHierarchy_) {
        Ref<SceneObject> self(this);  // an OnDisable may have destroyed it already
        bool saved = activeSelf_;
        // While the flag is false, an UpdateActiveInHierarchy call made from an OnDisable can't
        // switch the object on again. The old value is put back before the OnDestroy calls.
        activeSelf_ = false;
        UpdateActiveInHierarchy(false);
        if (!self) return;
        activeSelf_ = saved;
    }
    // Set only after the switch-off, because UpdateActiveInHierarchy does nothing once destroying_
    // is true.
    destroying_ = true;
    destroyRequested_ = true;
    DestroyChildren();
    for (size_t i = 0; i < components_.size(); ++i) {
        // A behaviour that never woke gets no OnDestroy, as in RemoveComponent.
        if (auto* b = components_[i]->AsBehaviour(); b && b->awoken_) {
            PlayerLoop::Guard([b] { b->OnDestroy(); });
        }
    }
    // Children created by OnDestroy go too.
    DestroyChildren();
    if (Transform* p = transform_->parent()) {
        p->RemoveChild(transform_);
    } else if (scene_) {
        scene_->RemoveRoot(this);
    }
    // Gone for everyone now; the memory goes with the outermost call-out.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) (*it)->MarkGone();
    Retire();
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (Transform* c : transform_->children()) c->gameObject()->SetSceneRecursive(s);
}

void SceneObject::MoveToScene(Scene* s) {
    if (transform_->parent()) {
        Log::Warning("Only root objects move between scenes: '" + name() + "' has a parent");
        return;
    }
    if (scene_ == s) return;
    // The old scene drops the root before SetSceneRecursive overwrites scene_, the only link to it
    // here.
    if (scene_) scene_->RemoveRoot(this);
    SetSceneRecursive(s);
    if (s) s->AddRoot(this);
    // Comes last because it may run callbacks, which then find the object listed in its new scene.
    // Moving to a null or dormant scene switches the tree off.
    UpdateActiveInHierarchy(ParentAllowsActive());
}

void SceneObject::DontDestroyOnLoad(Object* obj) {
    // Takes an object or one of its components; dynamic_cast turns null into null, so a null
    // argument is ignored.
    SceneObject* o = dynamic_cast<SceneObject*>(obj);
    if (!o) {
        if (auto* c = dynamic_cast<Component*>(obj)) o = c->gameObject();
    }
    if (!o) return;
    if (o->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + o->name() + "'");
        return;
    }
    o->MoveToScene(SceneRegistry::Survivors());
}

void SceneObject::ForEachLoadedObject(bool includeInactive, const std::function<void(SceneObject*)>& fn) {
    VisitLoadedObjects(includeInactive, [&fn](SceneObject* o) {
        fn(o);
        return true;
    });
}

// Goes through the loaded scenes first and the survivors last. A false from fn ends the whole
// walk, not just the current tree.
void SceneObject::VisitLoadedObjects(bool includeInactive, const std::function<bool(SceneObject*)>& fn) {
    auto visitScene = [&](Scene* s) {
        auto roots = s->GetRootGameObjects();
        for (SceneObject* r : roots)
            if (!r->VisitTree(includeInactive, fn)) return false;
        return true;
    };
    for (auto& s : SceneRegistry::Loaded())
        if (!visitScene(s.get())) return;
    visitScene(SceneRegistry::Survivors());
}

// "A/B/C" splits into first "A" and rest "B/C". It is tried from the roots, then from any active
// object named A. "/A/B" is tried from the roots only, and a plain "A" matches an object at any
// depth.
SceneObject* SceneObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    std::string path = nameOrPath;
    bool rooted = path[0] == '/';
    if (rooted) path = path.substr(1);
    auto slash = path.find('/');
    if (slash != std::string::npos || rooted) {
        std::string first = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        SceneObject* found = nullptr;
        ForEachLoadedObject(false, [&](SceneObject* o) {
            // The walk can't be stopped from here, so once found is set the later objects are
            // passed over and the first match in hierarchy order wins.
            if (found || o->transform()->parent() || o->name() != first) return;
            if (rest.empty()) {
                // The walk skips inactive objects, but the transform's Find starts a search of its
                // own, so its result is checked for being active.
                found = o;
            } else if (Transform* t = o->transform()->Find(rest); t && t->gameObject()->activeInHierarchy()) {
                found = t->gameObject();
            }
        });
        if (found || rooted) return found;
        // A relative path may start below a root.
        ForEachLoadedObject(false, [&](SceneObject* o) {
            if (found || o->name() != first) return;
            if (Transform* t = o->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                found = t->gameObject();
        });
        return found;
    }
    SceneObject* found = nullptr;
    ForEachLoadedObject(false, [&](SceneObject* o) {
        if (!found && o->name() == path) found = o;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    SceneObject* found = nullptr;
    ForEachLoadedObject(false, [&](SceneObject* o) {
        if (!found && o->tag() == tag) found = o;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    ForEachLoadedObject(false, [&](SceneObject* o) {
        if (o->tag() == tag) out.push_back(o);
    });
    return out;
}

std::string SceneObject::ToString() const { return name() + " (SceneObject)"; }

}  // namespace engine

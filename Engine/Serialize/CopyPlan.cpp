/*
 * Builds and runs a list of copy steps for a reflected type. For looks the plan up by type id and
 * has the builder make it on first request; Create then makes an empty instance and Copy runs the
 * steps from source to destination. References go through the caller's remap, so it must already
 * know the copies when Copy runs, which is why Instantiate makes the whole tree first.
 */
#include "Engine/Serialize/CopyPlan.h"

#include <memory>
#include <unordered_map>

#include "Engine/Core/Component.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/RefTypes.h"

namespace engine::serialize {

struct CopyPlanBuilder {
    // Members declared by these base types get no step; Instantiate sets the name, tag, layer and
    // active state itself.
    static bool Skipped(const rttr::type& owner) {
        return owner == rttr::type::get<Object>() || owner == rttr::type::get<Component>() ||
               owner == rttr::type::get<SceneObject>();
    }

    // Copies a member through variants, remapping references.
    static void VariantStep(CopyPlan& plan, const reflect::MemberInfo& m) {
        // The member info is captured by value because the step lives on in the cached plan.
        plan.steps_.push_back([m](const Object& src, Object& dst, const reflect::ObjectRemap& remap) {
            rttr::variant v = reflect::GetMemberValue(m, const_cast<Object&>(src));
            if (!v.is_valid()) return;
            if (const reflect::RefTypeInfo* info = reflect::FindRefType(v.get_type())) {
                // Null references skip the remap and are copied as null.
                if (Object* o = info->get(v)) v = info->make(remap.Map(o));
            } else if (v.is_sequential_container()) {
                auto view = v.create_sequential_view();
                if (const reflect::RefTypeInfo* ei = reflect::FindRefType(view.get_value_type())) {
                    // Remaps element by element: a list holding a child inside the copied tree and
                    // an object outside it ends up with the child's copy and the same outside
                    // object, as CopyMap returns unknown objects unchanged.
                    for (size_t i = 0; i < view.get_size(); ++i) {
                        rttr::variant e = view.get_value(i).extract_wrapped_value();
                        if (Object* o = ei->get(e)) view.set_value(i, ei->make(remap.Map(o)));
                    }
                }
            }
            reflect::SetMemberValue(m, dst, v);
        });
    }

    static std::unique_ptr<CopyPlan> Build(const rttr::type& t) {
        auto plan = std::make_unique<CopyPlan>();
        plan->type_ = t;
        if (const reflect::TypeHooks* h = reflect::FindHooks(t); h && h->create) plan->create_ = h->create;
        // Bases first, so a derived type's members see the base's values set.
        std::vector<rttr::type> chain = reflect::BaseChain(t);
        std::vector<rttr::type> order(chain.rbegin(), chain.rend());
        order.push_back(t);
        reflect::MemberFilter filter;
        filter.nonPublicMembers = true;
        // Each type in the chain is visited on its own, so including inherited members here would
        // copy them more than once.
        filter.inherited = false;
        for (const rttr::type& owner : order) {
            if (Skipped(owner)) continue;
            const reflect::TypeHooks* hooks = reflect::FindHooks(owner);
            for (const reflect::MemberInfo& m : reflect::GetMembers(owner, filter)) {
                if (m.readOnly) continue;
                const reflect::MemberCopier* typed = nullptr;
                if (hooks)
                    for (const auto& c : hooks->copiers)
                        if (c.name == m.name) typed = &c;
                if (typed) {
                    plan->steps_.push_back(typed->copy);
                } else {
                    VariantStep(*plan, m);
                }
            }
        }
        return plan;
    }
};

const CopyPlan& CopyPlan::For(const rttr::type& t) {
    // Entries are never erased, so callers can keep a plan's address, as CopyMap does.
    static std::unordered_map<rttr::type::type_id, std::unique_ptr<CopyPlan>> plans;
    auto it = plans.find(t.get_id());
    if (it != plans.end()) return *it->second;
    return *plans.emplace(t.get_id(), CopyPlanBuilder::Build(t)).first->second;
}

Object* CopyPlan::Create() const {
    if (create_) return create_();
    rttr::variant v = type_.create();
    if (!v.is_valid()) return nullptr;
    // The variant holds a pointer to the created type and must be converted before it can be read
    // as Object*.
    if (!v.convert(rttr::type::get<Object*>())) return nullptr;
    return v.get_value<Object*>();
}

Component* CopyPlan::AsComponent(Object* made) const {
    if (!made) return nullptr;
    if (madeType_ && typeid(*made) == *madeType_) return static_cast<Component*>(made);
    auto* c = dynamic_cast<Component*>(made);
    // The type is remembered only if the static cast gives the same pointer as the dynamic one, so
    // the shortcut above cannot change the result.
    if (c && c == static_cast<Component*>(made)) madeType_ = &typeid(*made);
    return c;
}

void CopyPlan::Copy(const Object& src, Object& dst, const reflect::ObjectRemap& remap) const {
    for (const auto& step : steps_) step(src, dst, remap);
}

}  // namespace engine::serialize

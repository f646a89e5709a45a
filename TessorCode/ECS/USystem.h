#pragma once
// Systems of the entity layer that are not behaviour components.
#include "TessorCode/Core/IMa.h"

namespace Tessor::ECS {

// Marker of systems of other kinds.
class IUSystem {
public:
    virtual ~IUSystem() = default;
};

// A plain system the entity only holds and releases. It never reports ready
// unless a subclass overrides IsInit.
class USystem : public IMa {
public:
    bool IsInit() const override { return false; }
    void Release() override {}
    void Init() override {}
};

}  // namespace Tessor::ECS

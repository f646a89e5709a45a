/*
 * Registers PhysicsID for reflection by name, with its one field exposed.
 */
#include "TessorCode/Physics/PhysicsID.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::PhysicsID>("Tessor.PhysicsID")
        .Constructible()
        .Field("name", &Tessor::PhysicsID::name);
}

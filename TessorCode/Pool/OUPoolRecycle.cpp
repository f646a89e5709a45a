/*
 * Registers the OUPoolRecycle marker for reflection, without any fields.
 */
#include "TessorCode/Pool/OUPoolRecycle.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION { engine::reflect::Class<Tessor::OUPoolRecycle>("Tessor.OUPoolRecycle").Constructible(); }

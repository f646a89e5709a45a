/*
 * Registers the test screens and windows with reflection as constructible types, so they can be
 * created by name.
 */
#include "Engine/Reflect/Register.h"
#include "Tests/TessorCode/UI/UIScreensFixture.h"

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<uitest::TestScreen>("TestScreen").Constructible();
    Class<uitest::DerivedScreen>("DerivedScreen").Constructible();
    Class<uitest::TestWindow>("TestWindow").Constructible();
    Class<uitest::RefusingWindow>("RefusingWindow").Constructible();
}

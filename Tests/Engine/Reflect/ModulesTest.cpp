// The module of a registered class is the one the build named its library.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Core/Behaviour.h"
#include "Engine/Reflect/Modules.h"
#include "Engine/Reflect/Register.h"

namespace engine::test {
namespace {
// Registered below by this test program itself, so its expected module is TANK_MODULE_NAME and not
// "Engine".
struct ModulesTestRecord {
    int value = 0;
};
}  // namespace
}  // namespace engine::test

// RTTR runs this block during static initialisation, so the type is known before the first test
// starts.
RTTR_REGISTRATION {
    engine::reflect::Class<engine::test::ModulesTestRecord>("engine::test::ModulesTestRecord")
        .Field("value", &engine::test::ModulesTestRecord::value);
}

namespace engine::test {

TEST(Modules, AClassBelongsToTheModuleItsLibraryWasNamed) {
    EXPECT_EQ(reflect::ModuleOf(rttr::type::get<Behaviour>()), "Engine");
    // Registered by this test program: the program's name.
    EXPECT_EQ(reflect::ModuleOf(rttr::type::get<ModulesTestRecord>()), TANK_MODULE_NAME);
    // Guards the comparison above, which two empty names would also pass.
    EXPECT_STRNE(TANK_MODULE_NAME, "");
    const std::vector<std::string> loaded = reflect::LoadedModules();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "Engine"), loaded.end());
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), TANK_MODULE_NAME), loaded.end());
    // The way back from module to types. The list may hold other types of this program, so the
    // test searches it instead of comparing it whole.
    const std::vector<rttr::type> mine = reflect::TypesOf(TANK_MODULE_NAME);
    EXPECT_NE(std::find(mine.begin(), mine.end(), rttr::type::get<ModulesTestRecord>()), mine.end());
}

TEST(Modules, AFileNameGivesTheModuleOfItsLayer) {
    // Folders, the "lib" prefix and everything from ".so" on are dropped: "/x/libtessor_tool.so.1"
    // gives "tessor_tool", which maps to "TessorCodeTool". A name without a mapping, such as
    // "other", stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/libtessor.so", "TessorCode"},
        {"/x/libtessor_tool.so.1", "TessorCodeTool"},
        {"libgame.so", "Game"},
        {"/x/libengine_core.so", "Engine"},
        {"/x/libother.so", "other"},
        {"/x/bin/tank-race", "tank-race"},
    };
    for (const auto& [file, module] : cases) EXPECT_EQ(reflect::ModuleNameForFile(file), module) << file;
}

}  // namespace engine::test

/*
 * Derives the bundle folder from the engine's data path, ending in a slash so that file names can
 * be appended.
 */
#include "TessorCodeTool/Version/ABPath.h"

#include "Engine/Core/Application.h"

namespace Tessor {

std::string ABPath::DefaultWindowsPath() {
    return engine::Application::dataPath() + "/../Assetbundles/StandaloneWindows/";
}

}  // namespace Tessor

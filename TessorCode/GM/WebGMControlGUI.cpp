// The console's on-screen log.
#include "Engine/GUI/GUI.h"
#include "TessorCode/GM/WebGMControl.h"

namespace Tessor {

// Returning before BeginScrollView keeps Begin and End paired; the stored scroll carries the
// view's position between calls.
void WebGMControl::OnGUI() {
    if (!isDebug) return;
    scroll = engine::GUILayout::BeginScrollView(scroll);
    engine::GUILayout::TextArea(sb, curStyle);
    engine::GUILayout::EndScrollView();
}

}  // namespace Tessor

#pragma once
// Hit-tests the graphics of the canvas on its object for the EventSystem.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/UI/EventInterfaces.h"

namespace engine {

class Canvas;

// Hit-tests its canvas's graphics for the event system.
class GraphicRaycaster : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    bool ignoreReversedGraphics = true;

    Canvas* canvas() const;
    // Appends the hits of this canvas, topmost first (the order EventSystem::RaycastAll uses).
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) const;

    static const std::vector<GraphicRaycaster*>& all();
    void OnEngineEnable() override;
    void OnEngineDisable() override;
    ~GraphicRaycaster() override;
};

// Topmost first: higher canvas order, then later draw depth, then nearer.
bool RaycastTopmostFirst(const RaycastResult& a, const RaycastResult& b);

}  // namespace engine

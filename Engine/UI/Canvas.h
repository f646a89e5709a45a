#pragma once
// A canvas: the root of a UI tree. A root canvas sizes its RectTransform to the
// screen (divided by the scale factor of its CanvasScaler) every layout pass, so
// its children re-place themselves. Overlay and camera canvases map one canvas
// unit to scaleFactor screen pixels; world canvases are placed like any object.
// Sorting: root canvases draw (and take hits) in ascending sortingOrder; a nested
// canvas with overrideSorting sorts by its own order, otherwise by its root's.
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Render/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree.
class Canvas : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    std::string sortingLayerName = "Default";
    float referencePixelsPerUnit = 100.0f;

    int sortingOrder() const;
    void set_sortingOrder(int v) { sortingOrder_ = v; }
    // The scale factor (set by a CanvasScaler, 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f);

    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Order in which canvases draw; higher is on top (overlay above the rest).
    int renderOrder() const;
    // The camera that maps this canvas to the screen (null for overlay).
    Camera* eventCamera() const;

    // Runs layout and graphic rebuilds of every canvas now.
    static void ForceUpdateCanvases();
    // Every enabled canvas.
    static const std::vector<Canvas*>& all();

    // Root canvases: matches the root rect to the screen and the scale factor.
    void UpdateRootRect();

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    ~Canvas() override;

private:
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine

#pragma once
// A cone of sight in the horizontal plane: finds the targets inside it that no
// obstacle hides, and draws the visible area as a fan mesh ("View Mesh")
// whose outline follows the obstacles, refined where a ray passes an edge.
#include <functional>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCode/Timer/FloatTimeCounter.h"
#include "TessorCode/Utility/WarnOnce.h"
#include "TessorCodeTool/Behaviours/Sight/ViewCastInfo.h"

namespace Tessor {

// A cone of sight: finds the unhidden targets inside it and draws the visible area as a fan mesh.
class FieldOfView : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float viewRadius = 0.0f;
    // Full opening of the cone, degrees.
    float viewAngle = 0.0f;
    int targetMask = 0;
    int obstacleMask = 0;
    std::vector<engine::Ref<engine::Transform>> visibleTargets;
    // Rays per degree of the drawn fan.
    float meshResolution = 0.0f;
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0.0f;
    engine::Ref<engine::MeshFilter> viewMeshFilter;
    engine::Ref<engine::Mesh> viewMesh;
    std::function<void(const std::vector<engine::Ref<engine::Transform>>&)> onCatch;
    bool isDebug = true;
    bool isSight = true;
    // Runs FindVisibleTargets on completion; made when the component wakes, not started.
    FloatTimeCounter ft;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // The fan mesh belongs to the component.
    void OnDestroy() override;

    void OpenView();
    void CloseView();
    void FindVisibleTargets();
    void DrawFieldOfView();
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast);
    engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;

private:
    std::vector<engine::Vector3> points_;
    std::vector<engine::Vector3> vertices_;
    std::vector<int> triangles_;
    WarnOnce warnSteps_;
    WarnOnce warnMask_;
};

}  // namespace Tessor

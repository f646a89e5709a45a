#pragma once
// Walks its object along a planned path over the navigation mesh: the path's
// corners are followed in turn at `speed` (reached at `acceleration`), the
// object turns toward its heading at `angularSpeed` and keeps to the mesh's
// height. Only a complete path is followed; a goal that cannot be reached is
// refused. The object is moved through its transform (a kinematic agent).
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// Walks its object along a planned path over the navigation mesh.
class NavMeshAgent : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    float speed = 3.5f;           // units per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // units per second squared
    float stoppingDistance = 0.0f;
    int areaMask = -1;
    bool isStopped = false;

    // Plans a complete path to `target` and starts along it. False (one warning)
    // when there is none; the agent then stands.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    // Puts the agent on the mesh at `position` (nearest mesh point), dropping its path.
    bool Warp(const Vector3& position);

    bool hasPath() const { return !corners_.empty(); }
    const std::vector<Vector3>& pathCorners() const { return corners_; }
    const Vector3& destination() const { return destination_; }
    const Vector3& velocity() const { return velocity_; }
    // Distance left along the path (0 without one).
    float remainingDistance() const;

    void Update() override;

private:
    std::vector<Vector3> corners_;
    size_t next_ = 0;
    Vector3 destination_;
    Vector3 velocity_;
};

}  // namespace engine

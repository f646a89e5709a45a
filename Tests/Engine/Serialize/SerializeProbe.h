#pragma once
// A test-only component with one field of every kind the scene format sets,
// recording its life-cycle calls.
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Array.h"

namespace engine::test {

enum class ProbeMode { Slow = 0, Fast = 1 };

struct ProbeInner {
    int a = 0;
    std::string b;
};

class SerializeProbe : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    int speed = 1;
    float power = 0.5f;
    std::string label;
    Vector3 offset;
    Color tint;
    ProbeMode mode = ProbeMode::Slow;
    std::vector<int> list;
    Array<int> arr;
    ProbeInner inner;
    std::map<std::string, int> dict;
    Ref<SceneObject> target;
    Ref<Transform> follow;
    Ref<SerializeProbe> buddy;
    std::vector<Ref<SerializeProbe>> friends;

    // A plain pointer behind a getter and a setter, registered with RTTR
    // directly (as the engine's components register theirs).
    SerializeProbe* partner() const { return partner_; }
    void set_partner(SerializeProbe* p) {
        partner_ = p;
        ++partnerSets;
    }
    int partnerSets = 0;

    // What Awake saw: whether references were already set.
    bool awakeSawTarget = false;

    void Awake() override;
    void OnEnable() override;

    // "Awake label", "OnEnable label" in call order.
    static std::vector<std::string>& Events();

private:
    SerializeProbe* partner_ = this;
};

}  // namespace engine::test

#pragma once
// Numbered markers (an image with a text) placed on a canvas at given world
// positions, for debugging.
#include <map>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Math/Vector3.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Tessor {

// Numbered debug markers on a canvas at world positions.
class UGUIDebug : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    class DebugImg {
    public:
        engine::Ref<engine::Image> back;
        engine::Ref<engine::Text> text;
        bool isShow = false;
    };

    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::SceneObject> debugPre;
    std::map<int, DebugImg> imageDic;
    bool isDebug = true;

    static UGUIDebug* I() { return instance_.TryGet(); }

    void Awake() override;
    void Update() override;
    void DebugId(int id, const std::string& val, const engine::Vector3& screenPos);
    void Clear();

private:
    static inline engine::Ref<UGUIDebug> instance_;
};

}  // namespace Tessor

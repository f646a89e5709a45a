/*
 * Runs the camera image through a material built from effect and then adjusted by valList. Awake
 * calls SetValue once; later calls reapply valList to the same copy, so another effect assigned
 * afterwards is not picked up.
 */
#include "TessorCode/UI/UGUIPostProcessing.h"

#include "Engine/Render/Graphics.h"

namespace Tessor {

void UGUIPostProcessing::Awake() { SetValue(); }

void UGUIPostProcessing::SetValue() {
    engine::Material* source = effect.TryGet();
    if (!source) return;
    if (!instance_) {
        instance_ = std::make_unique<engine::Material>(source->shader());
        instance_->CopyPropertiesFromMaterial(*source);
    }
    for (const MaterialProcessData& d : valList) {
        // Entries naming a property the shader lacks are skipped without a message.
        if (!instance_->HasProperty(d.name)) continue;
        switch (d.type) {
            // The three vector types share v4, which is passed whole.
            case EMaterialProcessData::Vector2:
            case EMaterialProcessData::Vector3:
            case EMaterialProcessData::Vector4:
                instance_->SetVector(d.name, d.v4);
                break;
            case EMaterialProcessData::Color:
                instance_->SetColor(d.name, d.color);
                break;
            case EMaterialProcessData::Float:
                instance_->SetFloat(d.name, d.f1);
                break;
            case EMaterialProcessData::Int:
                // Integers are stored as float properties.
                instance_->SetFloat(d.name, static_cast<float>(d.intValue));
                break;
        }
    }
}

void UGUIPostProcessing::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    engine::Graphics::Blit(source, destination, instance_.get());
}

}  // namespace Tessor

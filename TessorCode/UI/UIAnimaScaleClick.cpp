/*
 * Sets a uniform local scale of scaleAnima on press and of 1 on release, whatever scale the object
 * had before.
 */
#include "TessorCode/UI/UIAnimaScaleClick.h"

#include "Engine/Core/Transform.h"

namespace Tessor {

void UIAnimaScaleClick::OnPointerDown(engine::PointerEventData&) {
    transform()->set_localScale(engine::Vector3(scaleAnima, scaleAnima, scaleAnima));
}

void UIAnimaScaleClick::OnPointerUp(engine::PointerEventData&) {
    transform()->set_localScale(engine::Vector3(1, 1, 1));
}

}  // namespace Tessor

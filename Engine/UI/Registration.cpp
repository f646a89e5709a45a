// Reflection of the UI components (scene files create them by name and set
// their designer values) and the .ttf loader of the asset store.
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Assets/Resources.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/EventTrigger.h"
#include "Engine/UI/GraphicRaycaster.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"

// RTTR runs this block during static initialisation, before main. The strings are the names data
// is matched by, so a C++ member can be renamed freely while changing its string breaks files that
// use it. Properties given a getter and setter go through the setter, as with fillAmount and its
// clamping; the others write the field directly. Types registered without a constructor, such as
// Graphic, Selectable and LayoutGroup, only contribute properties to their derived types and
// cannot be created by name. With as_raw_ptr the constructor yields a bare pointer, so whoever
// creates the object must take ownership.
RTTR_REGISTRATION {
    using namespace engine;
    using rttr::value;
    using ctor = rttr::policy::ctor;

    rttr::registration::enumeration<RenderMode>("RenderMode")(
        value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay),
        value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera),
        value("WorldSpace", RenderMode::WorldSpace));
    rttr::registration::enumeration<TextAnchor>("TextAnchor")(
        value("UpperLeft", TextAnchor::UpperLeft), value("UpperCenter", TextAnchor::UpperCenter),
        value("UpperRight", TextAnchor::UpperRight), value("MiddleLeft", TextAnchor::MiddleLeft),
        value("MiddleCenter", TextAnchor::MiddleCenter), value("MiddleRight", TextAnchor::MiddleRight),
        value("LowerLeft", TextAnchor::LowerLeft), value("LowerCenter", TextAnchor::LowerCenter),
        value("LowerRight", TextAnchor::LowerRight));
    rttr::registration::enumeration<FontStyle>("FontStyle")(
        value("Normal", FontStyle::Normal), value("Bold", FontStyle::Bold),
        value("Italic", FontStyle::Italic), value("BoldAndItalic", FontStyle::BoldAndItalic));
    rttr::registration::enumeration<HorizontalWrapMode>("HorizontalWrapMode")(
        value("Wrap", HorizontalWrapMode::Wrap), value("Overflow", HorizontalWrapMode::Overflow));
    rttr::registration::enumeration<VerticalWrapMode>("VerticalWrapMode")(
        value("Truncate", VerticalWrapMode::Truncate), value("Overflow", VerticalWrapMode::Overflow));
    rttr::registration::enumeration<Image::Type>("Image.Type")(
        value("Simple", Image::Type::Simple), value("Sliced", Image::Type::Sliced),
        value("Tiled", Image::Type::Tiled), value("Filled", Image::Type::Filled));
    rttr::registration::enumeration<Image::FillMethod>("Image.FillMethod")(
        value("Horizontal", Image::FillMethod::Horizontal), value("Vertical", Image::FillMethod::Vertical),
        value("Radial90", Image::FillMethod::Radial90), value("Radial180", Image::FillMethod::Radial180),
        value("Radial360", Image::FillMethod::Radial360));
    rttr::registration::enumeration<CanvasScaler::ScaleMode>("CanvasScaler.ScaleMode")(
        value("ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize),
        value("ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize),
        value("ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize));
    rttr::registration::enumeration<CanvasScaler::ScreenMatchMode>("CanvasScaler.ScreenMatchMode")(
        value("MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight),
        value("Expand", CanvasScaler::ScreenMatchMode::Expand),
        value("Shrink", CanvasScaler::ScreenMatchMode::Shrink));
    rttr::registration::enumeration<Selectable::Transition>("Selectable.Transition")(
        value("None", Selectable::Transition::None), value("ColorTint", Selectable::Transition::ColorTint));
    rttr::registration::enumeration<ScrollRect::MovementType>("ScrollRect.MovementType")(
        value("Unrestricted", ScrollRect::MovementType::Unrestricted),
        value("Elastic", ScrollRect::MovementType::Elastic),
        value("Clamped", ScrollRect::MovementType::Clamped));
    rttr::registration::enumeration<GridLayoutGroup::Corner>("GridLayoutGroup.Corner")(
        value("UpperLeft", GridLayoutGroup::Corner::UpperLeft),
        value("UpperRight", GridLayoutGroup::Corner::UpperRight),
        value("LowerLeft", GridLayoutGroup::Corner::LowerLeft),
        value("LowerRight", GridLayoutGroup::Corner::LowerRight));
    rttr::registration::enumeration<GridLayoutGroup::Axis>("GridLayoutGroup.Axis")(
        value("Horizontal", GridLayoutGroup::Axis::Horizontal),
        value("Vertical", GridLayoutGroup::Axis::Vertical));
    rttr::registration::enumeration<GridLayoutGroup::Constraint>("GridLayoutGroup.Constraint")(
        value("Flexible", GridLayoutGroup::Constraint::Flexible),
        value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount),
        value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount));
    rttr::registration::enumeration<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode")(
        value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained),
        value("MinSize", ContentSizeFitter::FitMode::MinSize),
        value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize));
    rttr::registration::enumeration<EventTriggerType>("EventTriggerType")(
        value("PointerEnter", EventTriggerType::PointerEnter),
        value("PointerExit", EventTriggerType::PointerExit),
        value("PointerDown", EventTriggerType::PointerDown), value("PointerUp", EventTriggerType::PointerUp),
        value("PointerClick", EventTriggerType::PointerClick), value("Drag", EventTriggerType::Drag),
        value("BeginDrag", EventTriggerType::BeginDrag), value("EndDrag", EventTriggerType::EndDrag));

    engine::reflect::RttrClass<Font>("Font").constructor<>()(ctor::as_raw_ptr);

    engine::reflect::RttrClass<Canvas>("Canvas")
        .constructor<>()(ctor::as_raw_ptr)
        .property("renderMode", &Canvas::renderMode)
        .property("worldCamera", &Canvas::worldCamera)
        .property("planeDistance", &Canvas::planeDistance)
        .property("overrideSorting", &Canvas::overrideSorting)
        .property("pixelPerfect", &Canvas::pixelPerfect)
        .property("sortingLayerName", &Canvas::sortingLayerName)
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
    engine::reflect::RttrClass<CanvasScaler>("CanvasScaler")
        .constructor<>()(ctor::as_raw_ptr)
        .property("uiScaleMode", &CanvasScaler::uiScaleMode)
        .property("referenceResolution", &CanvasScaler::referenceResolution)
        .property("screenMatchMode", &CanvasScaler::screenMatchMode)
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .property("scaleFactor", &CanvasScaler::scaleFactor)
        .property("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .property("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
    engine::reflect::RttrClass<CanvasGroup>("CanvasGroup")
        .constructor<>()(ctor::as_raw_ptr)
        .property("alpha", &CanvasGroup::alpha)
        .property("interactable", &CanvasGroup::interactable)
        .property("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    engine::reflect::RttrClass<GraphicRaycaster>("GraphicRaycaster")
        .constructor<>()(ctor::as_raw_ptr)
        .property("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    engine::reflect::RttrClass<EventSystem>("EventSystem")
        .constructor<>()(ctor::as_raw_ptr)
        .property("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .property("sendNavigationEvents", &EventSystem::sendNavigationEvents);

    engine::reflect::RttrClass<Graphic>("Graphic")
        .property("color", &Graphic::color, &Graphic::set_color)
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .property("material", &Graphic::material, &Graphic::set_material);
    engine::reflect::RttrClass<Image>("Image")
        .constructor<>()(ctor::as_raw_ptr)
        .property("sprite", &Image::sprite, &Image::set_sprite)
        .property("type", &Image::type, &Image::set_type)
        .property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect);
    engine::reflect::RttrClass<RawImage>("RawImage")
        .constructor<>()(ctor::as_raw_ptr)
        .property("texture", &RawImage::texture, &RawImage::set_texture)
        .property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect);
    engine::reflect::RttrClass<Text>("Text")
        .constructor<>()(ctor::as_raw_ptr)
        .property("text", &Text::text, &Text::set_text)
        .property("font", &Text::font, &Text::set_font)
        .property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
        .property("alignment", &Text::alignment, &Text::set_alignment)
        .property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
        .property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
        .property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
        .property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::set_resizeTextForBestFit)
        .property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize)
        .property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize);

    engine::reflect::RttrClass<Selectable>("Selectable")
        .property("interactable", &Selectable::interactable, &Selectable::set_interactable)
        .property("transition", &Selectable::transition)
        .property("targetGraphic", &Selectable::targetGraphic);
    engine::reflect::RttrClass<Button>("Button").constructor<>()(ctor::as_raw_ptr);
    engine::reflect::RttrClass<Toggle>("Toggle")
        .constructor<>()(ctor::as_raw_ptr)
        .property("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .property("graphic", &Toggle::graphic)
        .property("group", &Toggle::group, &Toggle::set_group);
    engine::reflect::RttrClass<ToggleGroup>("ToggleGroup")
        .constructor<>()(ctor::as_raw_ptr)
        .property("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    engine::reflect::RttrClass<ScrollRect>("ScrollRect")
        .constructor<>()(ctor::as_raw_ptr)
        .property("content", &ScrollRect::content)
        .property("viewport", &ScrollRect::viewport)
        .property("horizontal", &ScrollRect::horizontal)
        .property("vertical", &ScrollRect::vertical)
        .property("movementType", &ScrollRect::movementType)
        .property("scrollSensitivity", &ScrollRect::scrollSensitivity);
    engine::reflect::RttrClass<Mask>("Mask")
        .constructor<>()(ctor::as_raw_ptr)
        .property("showMaskGraphic", &Mask::showMaskGraphic);
    engine::reflect::RttrClass<RectMask2D>("RectMask2D")
        .constructor<>()(ctor::as_raw_ptr)
        .property("padding", &RectMask2D::padding);
    engine::reflect::RttrClass<LayoutElement>("LayoutElement")
        .constructor<>()(ctor::as_raw_ptr)
        .property("ignoreLayout", &LayoutElement::ignoreLayout)
        .property("minWidth", &LayoutElement::minWidth_)
        .property("minHeight", &LayoutElement::minHeight_)
        .property("preferredWidth", &LayoutElement::preferredWidth_)
        .property("preferredHeight", &LayoutElement::preferredHeight_)
        .property("flexibleWidth", &LayoutElement::flexibleWidth_)
        .property("flexibleHeight", &LayoutElement::flexibleHeight_);
    engine::reflect::RttrClass<LayoutGroup>("LayoutGroup")
        .property("childAlignment", &LayoutGroup::childAlignment);
    engine::reflect::RttrClass<GridLayoutGroup>("GridLayoutGroup")
        .constructor<>()(ctor::as_raw_ptr)
        .property("cellSize", &GridLayoutGroup::cellSize)
        .property("spacing", &GridLayoutGroup::spacing)
        .property("startCorner", &GridLayoutGroup::startCorner)
        .property("startAxis", &GridLayoutGroup::startAxis)
        .property("constraint", &GridLayoutGroup::constraint)
        .property("constraintCount", &GridLayoutGroup::constraintCount);
    engine::reflect::RttrClass<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .property("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .property("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .property("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .property("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .property("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .property("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    engine::reflect::RttrClass<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .constructor<>()(ctor::as_raw_ptr);
    engine::reflect::RttrClass<VerticalLayoutGroup>("VerticalLayoutGroup").constructor<>()(ctor::as_raw_ptr);
    engine::reflect::RttrClass<ContentSizeFitter>("ContentSizeFitter")
        .constructor<>()(ctor::as_raw_ptr)
        .property("horizontalFit", &ContentSizeFitter::horizontalFit)
        .property("verticalFit", &ContentSizeFitter::verticalFit);
    engine::reflect::RttrClass<EventTrigger>("EventTrigger").constructor<>()(ctor::as_raw_ptr);

    // .ttf files in the resources folder and bundles load as fonts.
    Resources::RegisterLoader(
        {".ttf", ".otf"}, rttr::type::get<Font>(),
        [](const std::string& path, const std::vector<uint8_t>& bytes) -> std::unique_ptr<Object> {
            // Serves .ttf and .otf alike. The font data comes entirely from the bytes passed in;
            // the path is used only to derive the name handed to FromBytes. The result is returned
            // without a check here, and its ownership passes to the caller through the unique_ptr.
            return Font::FromBytes(AssetLoaders::BareName(path), bytes);
        });
}

// Reflection of the UI widgets, layout tools and effects, so scene files can
// place them by type name.
#include "Engine/Reflect/Register.h"
#include "TessorCode/UI/CalRectTranformSize.h"
#include "TessorCode/UI/CalTextSize.h"
#include "TessorCode/UI/DynamicRenderTexture.h"
#include "TessorCode/UI/GradientTopToBottom.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "TessorCode/UI/TextRoll.h"
#include "TessorCode/UI/UGUIClip.h"
#include "TessorCode/UI/UGUIOverGUI.h"
#include "TessorCode/UI/UGUIPostProcessing.h"
#include "TessorCode/UI/UGUIRtt.h"
#include "TessorCode/UI/UGUISortChild.h"
#include "TessorCode/UI/UIAnimaPosition.h"
#include "TessorCode/UI/UIAnimaScaleClick.h"
#include "TessorCode/UI/UIEventListener.h"
#include "TessorCode/UI/UILetterSpacing.h"
#include "TessorCode/UI/UIPop.h"
#include "TessorCode/UI/UIPopText.h"
#include "TessorCode/UI/UIToggleChange.h"
#include "TessorCode/UI/USystemPop.h"

// Runs during static initialisation, before main. The strings are the names that data refers to,
// separate from the C++ identifiers: renaming a member only needs its pointer updated here, while
// changing a string breaks data that uses the old one. Field binds a member directly; spacing uses
// Property instead, so a write goes through set_spacing and marks the graphic dirty when the value
// changes. Working state such as isPointerDown, timePressStart or the current target and speed of
// UIAnimaPosition is left out on purpose of the lists, so it starts from the defaults in the
// class. A new enum value needs its own entry here to be reachable by name.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using namespace Tessor;
    rttr::registration::enumeration<TextRoll::Direction>("Tessor.TextRoll.Direction")(
        rttr::value("Up", TextRoll::Direction::Up), rttr::value("Left", TextRoll::Direction::Left),
        rttr::value("Right", TextRoll::Direction::Right), rttr::value("Bottom", TextRoll::Direction::Bottom));
    rttr::registration::enumeration<UGUISortChild::LayoutType>("Tessor.UGUISortChild.LayoutType")(
        rttr::value("Up", UGUISortChild::LayoutType::Up),
        rttr::value("Center", UGUISortChild::LayoutType::Center),
        rttr::value("Bottom", UGUISortChild::LayoutType::Bottom));
    rttr::registration::enumeration<UGUISortChild::LayoutDirection>("Tessor.UGUISortChild.LayoutDirection")(
        rttr::value("Horizontal", UGUISortChild::LayoutDirection::Horizontal),
        rttr::value("Vertical", UGUISortChild::LayoutDirection::Vertical));

    Class<UIEventListener>("Tessor.UIEventListener")
        .Constructible()
        .Field("durThreshold", &UIEventListener::durThreshold)
        .Field("durFrequency", &UIEventListener::durFrequency)
        .Field("doublePress", &UIEventListener::doublePress);
    Class<UIToggleChange>("Tessor.UIToggleChange")
        .Constructible()
        .Field("isOn", &UIToggleChange::isOn)
        .Field("isNotOn", &UIToggleChange::isNotOn);
    Class<UIAnimaScaleClick>("Tessor.UIAnimaScaleClick")
        .Constructible()
        .Field("scaleAnima", &UIAnimaScaleClick::scaleAnima);
    Class<UIAnimaPosition>("Tessor.UIAnimaPosition")
        .Constructible()
        .Field("targetPoint", &UIAnimaPosition::targetPoint)
        .Field("originPoint", &UIAnimaPosition::originPoint)
        .Field("time", &UIAnimaPosition::time);
    Class<TextRoll>("Tessor.TextRoll")
        .Constructible()
        .Field("rectList", &TextRoll::rectList)
        .Field("range", &TextRoll::range)
        .Field("speed", &TextRoll::speed)
        .Field("dir", &TextRoll::dir);
    Class<UGUIOverGUI>("Tessor.UGUIOverGUI")
        .Constructible()
        .Field("gr", &UGUIOverGUI::gr)
        .Field("isDebug", &UGUIOverGUI::isDebug)
        .Field("isOverDebug", &UGUIOverGUI::isOverDebug);

    Class<UGUISortChild>("Tessor.UGUISortChild")
        .Constructible()
        .Field("rt", &UGUISortChild::rt)
        .Field("layoutType", &UGUISortChild::layoutType)
        .Field("direction", &UGUISortChild::direction)
        .Field("space", &UGUISortChild::space);
    Class<CalRectTranformSize>("Tessor.CalRectTranformSize")
        .Constructible()
        .Field("isSizeWidth", &CalRectTranformSize::isSizeWidth)
        .Field("isSizeHeight", &CalRectTranformSize::isSizeHeight)
        .Field("ignoreInActive", &CalRectTranformSize::ignoreInActive)
        .Field("isEnableCal", &CalRectTranformSize::isEnableCal)
        .Field("calRect", &CalRectTranformSize::calRect);
    Class<CalTextSize>("Tessor.CalTextSize")
        .Constructible()
        .Field("sizeRect", &CalTextSize::sizeRect)
        .Field("text", &CalTextSize::text);
    Class<InfinityGridLayoutGroup>("Tessor.InfinityGridLayoutGroup")
        .Constructible()
        .Field("minAmount", &InfinityGridLayoutGroup::minAmount)
        .Field("offsetHeight", &InfinityGridLayoutGroup::offsetHeight);

    Class<UIPopText>("Tessor.UIPopText")
        .Constructible()
        .Field("mText", &UIPopText::mText)
        .Field("mTransform", &UIPopText::mTransform);
    Class<UIPop>("Tessor.UIPop").Constructible().Field("mNode", &UIPop::mNode);
    Class<USystemPop>("Tessor.USystemPop")
        .Constructible()
        .Field("speed", &USystemPop::speed)
        .Field("disappearTime", &USystemPop::disappearTime);

    Class<GradientTopToBottom>("Tessor.GradientTopToBottom")
        .Constructible()
        .Field("topColor", &GradientTopToBottom::topColor)
        .Field("bottomColor", &GradientTopToBottom::bottomColor);
    Class<Gradient>("Tessor.Gradient")
        .Constructible()
        .Field("leftColor", &Gradient::leftColor)
        .Field("rightColor", &Gradient::rightColor);
    Class<UILetterSpacing>("Tessor.UILetterSpacing")
        .Constructible()
        .Property("spacing", &UILetterSpacing::spacing, &UILetterSpacing::set_spacing)
        .Field("useRichText", &UILetterSpacing::useRichText);
    Class<UGUIClip>("Tessor.UGUIClip")
        .Constructible()
        .Field("content", &UGUIClip::content)
        .Field("targetNode", &UGUIClip::targetNode)
        .Field("isEnable", &UGUIClip::isEnable)
        .Field("replaceShaderNames", &UGUIClip::replaceShaderNames);
    rttr::registration::enumeration<EMaterialProcessData>("Tessor.EMaterialProcessData")(
        rttr::value("Color", EMaterialProcessData::Color),
        rttr::value("Vector3", EMaterialProcessData::Vector3),
        rttr::value("Vector2", EMaterialProcessData::Vector2),
        rttr::value("Vector4", EMaterialProcessData::Vector4),
        rttr::value("Float", EMaterialProcessData::Float), rttr::value("Int", EMaterialProcessData::Int));
    Class<MaterialProcessData>("Tessor.MaterialProcessData")
        .Constructible()
        .Field("name", &MaterialProcessData::name)
        .Field("type", &MaterialProcessData::type)
        .Field("value", &MaterialProcessData::value)
        .Field("color", &MaterialProcessData::color)
        .Field("v4", &MaterialProcessData::v4)
        .Field("f1", &MaterialProcessData::f1)
        .Field("intValue", &MaterialProcessData::intValue);
    Class<UGUIPostProcessing>("Tessor.UGUIPostProcessing")
        .Constructible()
        .Field("effect", &UGUIPostProcessing::effect)
        .Field("valList", &UGUIPostProcessing::valList);
    Class<DynamicRenderTexture>("Tessor.DynamicRenderTexture")
        .Constructible()
        .Field("width", &DynamicRenderTexture::width)
        .Field("height", &DynamicRenderTexture::height);
    Class<UGUIRtt>("Tessor.UGUIRtt").Constructible().Field("project", &UGUIRtt::project);
}

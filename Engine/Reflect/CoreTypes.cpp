// Reflection of the object model and the math value types. Scene files set
// these by name; the serialisers treat the math types as records of fields.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Reflect/Register.h"

// Runs once during static initialisation as the library loads, so it must not rely on globals of
// other source files being ready. The strings are the names that lookups use, so renaming one
// breaks data that refers to it. The math types expose fields and the object types expose
// properties, so a filter for public fields lists x, y, z of Vector3 but nothing of Transform.
// Members are listed by declaration index, so keep the calls of a chain in the intended order. The
// RegisterRefType calls cover the object types, letting references to them be recognised inside
// records.
RTTR_REGISTRATION {
    using namespace engine;
    using namespace engine::reflect;

    Class<Object>("Object").Property("name", &Object::name, &Object::set_name);
    Class<Component>("Component");
    Class<Behaviour>("Behaviour").Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled);
    Class<Transform>("Transform")
        .Constructible()
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale);
    Class<RectTransform>("RectTransform")
        .Constructible()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
    Class<SceneObject>("SceneObject")
        .Property("tag", &SceneObject::tag, &SceneObject::set_tag)
        .Property("layer", &SceneObject::layer, &SceneObject::set_layer)
        .ReadOnlyProperty("activeSelf", &SceneObject::activeSelf)
        .ReadOnlyProperty("activeInHierarchy", &SceneObject::activeInHierarchy);

    RegisterRefType<Object>();
    RegisterRefType<SceneObject>();
    RegisterRefType<Component>();
    RegisterRefType<Behaviour>();
    RegisterRefType<Transform>();
    RegisterRefType<RectTransform>();

    rttr::registration::enumeration<Space>("Space")(rttr::value("World", Space::World),
                                                    rttr::value("Self", Space::Self));

    Class<Vector2>("Vector2").Constructible().Field("x", &Vector2::x).Field("y", &Vector2::y);
    Class<Vector3>("Vector3")
        .Constructible()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z);
    Class<Vector4>("Vector4")
        .Constructible()
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
    Class<Quaternion>("Quaternion")
        .Constructible()
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
    Class<Color>("Color")
        .Constructible()
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
    Class<Color32>("Color32")
        .Constructible()
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a);
    Class<Rect>("Rect")
        .Constructible()
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    Class<Bounds>("Bounds")
        .Constructible()
        .Field("center", &Bounds::center)
        .Field("extents", &Bounds::extents);
}

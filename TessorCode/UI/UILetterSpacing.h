#pragma once
// Extra space between the letters of the text widget on the same object, in
// hundredths of the font size, kept to the text's alignment (left, centred or
// right lines grow from their left edge, middle or right edge). Rich-text tags
// take no space when useRichText is set and the widget reads rich text.
#include "Engine/Core/Behaviour.h"
#include "Engine/UI/VertexHelper.h"

namespace Tessor {

// Extra space between the letters of a text widget.
class UILetterSpacing : public engine::Behaviour, public engine::IMeshModifier {
    RTTR_ENABLE(engine::Behaviour)
public:
    static constexpr const char* SupportedTagRegexPattersn =
        "<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>";

    float m_spacing = 0.0f;
    bool useRichText = false;

    float spacing() const { return m_spacing; }
    void set_spacing(float v);

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace Tessor

/*
 * Registers UIUnifyConfig for reflection, exposing its click sound as a field found by name.
 */
#include "TessorCode/UI/UIUnifyConfig.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::UIUnifyConfig>("Tessor.UIUnifyConfig")
        .Constructible()
        .Field("buttonAudio", &Tessor::UIUnifyConfig::buttonAudio);
}

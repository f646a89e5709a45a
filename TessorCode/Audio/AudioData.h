#pragma once
// Records of the audio manager: a pooled channel, the table of kinds and the
// 3D options of one play.
#include <memory>
#include <string>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Math/Vector3.h"
#include "TessorCode/Audio/EAudioType.h"

namespace Tessor {

// One pooled playback channel.
struct AudioData {
    // Kind of the sound last given to it.
    EAudioType audioType = EAudioType::Common;
    // Reservation flag: set by a keyed request that asked for looping; such a
    // channel is never chosen again.
    bool loop = false;
    engine::Ref<engine::AudioSource> AS;
    // Set while a delayed start waits on this channel, so no other request takes
    // it meanwhile; the waiting routine clears it when it ends, played or not.
    std::shared_ptr<bool> startPending = std::make_shared<bool>(false);
};

// One kind of sound in the audio manager's table of kinds.
struct AudioTypeConfig {
    EAudioType audioType = EAudioType::Common;
    std::string typeStartChar;
    float volume = 1.0f;
};

// 3D options for one play.
struct AudioOptionTemp {
    bool is3D = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    engine::Vector3 pos;
};

}  // namespace Tessor

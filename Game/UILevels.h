#pragma once
// The start screen of the game: one row per level of the level list (the data
// asset "Levels"), in order, each with its title and the player's best place and
// time there. A level is locked (its row darkened, its button off, its "Lock"
// shown and "Finish <the level before> to open") until the one before it has been finished; tapping an open
// level races it.
//
// The rows are copies of `rowTemplate` (kept inactive) placed under `list`,
// `rowSpacing` apart from the top; a row holds a Button, a Text "Title", a Text
// "Best" and an object "Lock".
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"

class UILevels : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> rowTemplate;
    engine::Ref<engine::RectTransform> list;
    float rowSpacing = 150.0f;

    void Start() override;
    // Builds the rows again from the list and the stored progress.
    void Refresh();
    // Races `scene` in place of this screen.
    static void Play(const std::string& scene);
    // "Best: 2nd, 74.5 s", or "Not finished yet".
    static std::string BestText(const std::string& scene);
    int rows() const { return rows_; }

private:
    int rows_ = 0;
};

#pragma once
// The start screen: the countdown number and the live ranking of the tanks by
// their straight-line distance to the finish.
#include <string>
#include <vector>

#include "Engine/Core/RectTransform.h"
#include "Engine/Tween/Tweener.h"
#include "Engine/UI/Text.h"
#include "Game/BaseTank.h"
#include "Game/Terminus.h"
#include "TessorCode/UI/BaseBasicsUI.h"

class UIStart : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    // One row of the ranking list.
    struct Ranking {
        // Transform of the row's tank.
        engine::Ref<engine::Transform> worldGO;
        // The row's widget (set in the template).
        engine::Ref<engine::RectTransform> rt;
        // Straight-line distance of the tank to the finish.
        float distance = 0.0f;
        engine::Ref<BaseTank> tank;
        // The row's latest move to its slot (not saved).
        engine::TweenHandle move;
    };

    // The big countdown number.
    engine::Ref<engine::Text> mNum;
    // Fixed slots of the ranking list, slot 0 at the top.
    std::vector<engine::Ref<engine::RectTransform>> forms;
    // One row per tank.
    std::vector<Ranking> ranks;
    // Font sizes of the leader's row and of the others.
    int leaderFontSize = 50;
    int rowFontSize = 28;
    // The first-race hint (optional): shown until the player's first shot of a
    // race, as long as the player has never fired.
    engine::Ref<engine::Text> mHint;

    engine::Text* Num() const { return mNum.TryGet(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void RefreshText(const std::string& text);
    void RankingSus();

private:
    // A row widget of the template (not of this copy) is taken by the same path in this copy.
    engine::RectTransform* OwnRow(engine::RectTransform* row) const;
    // The scene's finish, found again only when it is gone or inactive.
    Terminus* FindTerminus();

    // "1 YOU", "2 Red": the place and the tank's name (empty without a tank),
    // written over `out` (whose storage is reused from step to step).
    static void WriteRowLabel(std::string& out, size_t place, BaseTank* tank);

    std::string rowLabel_;  // the label being written

    engine::Ref<Terminus> terminus_;
    bool terminusWarned_ = false;
    bool formsWarned_ = false;
    bool numWarned_ = false;
};

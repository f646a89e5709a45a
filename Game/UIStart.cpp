/*
 * Pairs each ranking row with a tank once, then re-ranks the rows in every fixed step and slides
 * their widgets to the slots of their new places. Start ties widget and tank together in one
 * Ranking, and RankingSus sorts those records whole, so a row keeps its tank while its index in
 * ranks is its current place. Start therefore has to run before the first RankingSus. Update only
 * deals with the hint, and RefreshText with the number, apart from the ranking.
 */
#include "Game/UIStart.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/LevelProgress.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "TessorCode/Core/Markers.h"

using namespace engine;

// Null, or a row already under this screen, comes back unchanged. So does a foreign row when the
// lookup finds no RectTransform at its path, so the caller may still get a widget outside this
// screen.
RectTransform* UIStart::OwnRow(RectTransform* row) const {
    if (!row || row->IsChildOf(transform())) return row;
    // Path of the row below its own root, e.g. "List/Row1".
    std::string path;
    // Stops at the transform without a parent: Find searches below this screen, so the root's own
    // name must stay out of the path.
    for (Transform* t = row; t && t->parent(); t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    Transform* mine = path.empty() ? nullptr : transform()->Find(path);
    auto* rect = mine ? dynamic_cast<RectTransform*>(mine) : nullptr;
    return rect ? rect : row;
}

void UIStart::Start() {
    std::vector<BaseTank*> tanks = SceneObject::FindObjectsOfType<BaseTank>();
    if (tanks.size() < ranks.size())
        Log::Error("UIStart: " + std::to_string(ranks.size()) + " ranking rows but only " +
                   std::to_string(tanks.size()) + (tanks.size() == 1 ? " tank" : " tanks") + " in the scene");
    // Rows and tanks are paired by index. With 5 rows and 3 tanks, rows 0 to 2 get tanks and rows
    // 3 and 4 go to the back; tanks beyond the last row get none.
    for (size_t i = 0; i < ranks.size(); ++i) {
        Ranking& row = ranks[i];
        row.rt = OwnRow(row.rt.TryGet());
        if (i >= tanks.size()) {
            // No tank for this row: it sorts last and shows nothing.
            row.distance = std::numeric_limits<float>::infinity();
            continue;
        }
        row.worldGO = tanks[i]->transform();
        if (RectTransform* rt = row.rt.TryGet())
            if (auto* image = rt->GetComponent<Image>()) image->set_color(tanks[i]->selfColor);
        row.tank = tanks[i];
    }
    if (Text* hint = mHint.TryGet()) hint->gameObject()->SetActive(!LevelProgress::HasFired());
}

void UIStart::FixedUpdate() { RankingSus(); }

void UIStart::Update() {
    Text* hint = mHint.TryGet();
    // Once the hint is hidden this returns early, so the scene search below costs nothing for the
    // rest of the race.
    if (!hint || !hint->gameObject()->activeSelf()) return;
    // The hint goes with the player's first shot; after that it never shows again.
    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    if (player && player->isLaunchHeight) {
        hint->gameObject()->SetActive(false);
        LevelProgress::NoteFirstShot();
    }
}

void UIStart::WriteRowLabel(std::string& out, size_t place, BaseTank* tank) {
    out.clear();
    if (!tank) return;
    // A 64-bit place has at most 20 digits, so to_chars cannot run out of room and its error code
    // needs no check. It writes no terminator; the returned ptr marks the end.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, place + 1).ptr);
    out += ' ';
    if (tank->IsPlayerTank())
        out += "YOU";
    else if (tank->gameObject())
        out += tank->gameObject()->name();
}

void UIStart::RefreshText(const std::string& text) {
    Text* num = mNum.TryGet();
    if (!num) {
        if (!numWarned_) Log::Error("UIStart: mNum is not set");
        numWarned_ = true;
        return;
    }
    num->set_text(text);
    // The callback holds a Ref, not a raw pointer, because the text may be destroyed while the
    // tween still runs.
    Ref<Transform> t(num->transform());
    tween::PunchScale(num->transform(), Vector3(1.2f, 1.2f, 1.2f), 0.5f, 1, 1.0f).OnComplete([t]() {
        if (t) t->set_localScale(Vector3::one);
    });
}

Terminus* UIStart::FindTerminus() {
    // The search walks the whole scene; the one found stays the answer while it
    // is alive, not being destroyed and active (what the search asks of it).
    Terminus* t = terminus_.TryGet();
    if (t && !t->destroyRequested() && t->gameObject() && t->gameObject()->activeInHierarchy()) return t;
    t = SceneObject::FindObjectOfType<Terminus>();
    // A failed search stores null, so the next call searches again and a finish that appears later
    // is picked up.
    terminus_ = t;
    return t;
}

void UIStart::RankingSus() {
    auto* terminus = FindTerminus();
    if (!terminus) {
        if (!terminusWarned_) Log::Error("UIStart: the scene has no Terminus; the ranking is not updated");
        terminusWarned_ = true;
        return;
    }
    Vector3 finish = terminus->transform()->position();
    // A row without a live worldGO keeps its old distance: the last one measured, or the infinity
    // given in Start.
    for (Ranking& row : ranks)
        if (Transform* go = row.worldGO.TryGet()) row.distance = Vector3::Distance(go->position(), finish);
    // Stable, so rows that RanksBefore holds equal keep their order from the previous step instead
    // of swapping places.
    std::stable_sort(ranks.begin(), ranks.end(), [terminus](const Ranking& a, const Ranking& b) {
        return RanksBefore(terminus, a.tank.TryGet(), a.distance, b.tank.TryGet(), b.distance);
    });
    // Rows past the last slot still get a label but no move: with 6 rows and 4 slots, places 5 and
    // 6 stay where they are.
    if (forms.size() < ranks.size() && !formsWarned_) {
        formsWarned_ = true;
        Log::Error("UIStart: " + std::to_string(ranks.size()) + " ranking rows but only " +
                   std::to_string(forms.size()) + " slots in forms");
    }
    for (size_t i = 0; i < ranks.size(); ++i) {
        Ranking& row = ranks[i];
        RectTransform* rt = row.rt.TryGet();
        if (!rt) continue;
        BaseTank* tank = row.tank.TryGet();
        if (tank && tank->isDead)
            if (Transform* marker = rt->Find("Image")) marker->gameObject()->SetActive(true);
        if (i < forms.size())
            if (RectTransform* slot = forms[i].TryGet()) {
                // Each step starts a move from wherever the row is. The row's earlier
                // moves run before this one in every tween pass, so once this one has
                // read its start, all they write is overwritten in the same pass: it
                // stops them then (one pass of theirs has run, as before).
                Tweener& move = tween::AnchorPos(rt, slot->anchoredPosition(), 0.5f);
                // The old handle is captured by value because row.move is overwritten just below.
                // lock() gives null when that tween is already gone.
                move.OnStart([before = row.move] {
                    if (std::shared_ptr<Tweener> t = before.lock()) t->Kill();
                });
                row.move = move.Handle();
            }
        if (auto* label = rt->GetComponentInChildren<Text>()) {
            WriteRowLabel(rowLabel_, i, tank);
            label->set_text(rowLabel_);
            // Set in each step because the size belongs to the place, not the tank: a row that
            // loses the lead must shrink again.
            label->set_fontSize(i == 0 ? leaderFontSize : rowFontSize);
        }
    }
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<UIStart::Ranking>("Ranking")
        .Constructible()
        .Field("worldGO", &UIStart::Ranking::worldGO)
        .Field("rt", &UIStart::Ranking::rt)
        .Field("distance", &UIStart::Ranking::distance)
        .Field("tank", &UIStart::Ranking::tank);
    Class<UIStart>("UIStart")
        .Constructible()
        .Attribute<Tessor::AAutoQuote>()
        .Field("mNum", &UIStart::mNum)
        .Field("forms", &UIStart::forms)
        .Field("ranks", &UIStart::ranks)
        .Field("leaderFontSize", &UIStart::leaderFontSize)
        .Field("rowFontSize", &UIStart::rowFontSize)
        .Field("mHint", &UIStart::mHint)
        .ReadOnlyProperty("Num", &UIStart::Num);
}

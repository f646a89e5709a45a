/*
 * Turns drag input into a goal position and goal angles for limitTarget and eases the target
 * toward them. Rotate is the per-step entry, run by Update when isUpdate is set: CalCamera reads
 * the mouse or touch and scales it, ApplyChange checks the sums against the limits and moves the
 * goals, and LerpRot turns the target part of the way. The sums, curPos and lastRot carry over
 * between steps, so the two Clear methods are what end one operation and let the next start from
 * the target's current placement.
 */
#include "TessorCodeTool/Behaviours/CameraLimit.h"

#include <cmath>
#include <string>

#include "Engine/Core/Application.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/GM/VxGUITools.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

namespace {
std::string Num(float v) { return text::FormatSingle(v); }
void Show(const std::string& title, const std::string& value) {
    VxGUITools::ShowUI(title, rttr::variant(value));
}
}  // namespace

// CalCamera tests the mouse flag first, so it has to be switched off here for touch input to be
// read at all.
void CameraLimit::Awake() {
    if (Application::isMobilePlatform()) {
        isMouseInput = false;
        isTouchInput = true;
    }
}

void CameraLimit::Update() {
    if (isUpdate) Rotate();
}

void CameraLimit::Rotate() {
    if (!limitTarget) {
        if (warnMissing_.First())
            VxDebug::LogWarning("CameraLimit on " + gameObject()->name() +
                                ": no limitTarget, nothing is turned");
        return;
    }
    // The goal is updated before the turn, so a drag already shows in the frame it arrives.
    CalCamera();
    LerpRot();
}

void CameraLimit::CalCamera() {
    float dt = Time::deltaTime();
    float dx = 0.0f, dy = 0.0f;
    if (isMouseInput) {
        dx = Input::GetAxis("Mouse X") * xSpeed * dt;
        dy = Input::GetAxis("Mouse Y") * ySpeed * dt;
    } else if (isTouchInput) {
        // A finger's first place is where the drag starts, not a drag from the
        // last finger's place (or from the corner at the start).
        if (Input::touchCount() == 0) {
            // Forgetting the finger here makes the next touch set a new start place instead of
            // producing a jump from where the last finger lifted.
            hasTouchPos_ = false;
            return;
        }
        Vector2 pos = Input::GetTouch(0).position;
        if (!AllFinite(pos)) return;
        if (!hasTouchPos_) {
            lastPos = pos;
            hasTouchPos_ = true;
            return;
        }
        Vector2 d = pos - lastPos;
        // lastPos is not moved on this return, so a slow drag adds up over several frames until it
        // passes the dead zone instead of being lost.
        if (d.magnitude() < ignoreDistance) return;
        // Caps one step at length 1, so only the direction of a fast drag counts. A drag of (3, 4)
        // pixels becomes (0.6, 0.8); at speed 30 and a 0.02 s frame that gives dx 0.36 and dy
        // 0.48.
        if (d.sqrMagnitude() > 1.0f) d = d.normalized();
        lastPos = pos;
        dx = d.x * xSpeed * dt;
        dy = d.y * ySpeed * dt;
    }
    // Also reached with no movement, or with both input flags off; a zero change still lets
    // ApplyChange ease the target's position on toward curPos.
    ApplyChange(dx, dy);
}

// Takes a step that is already scaled by speed and frame time. Each axis is added to its sum,
// undone if that reaches a limit, and what is left of the step moves the goal position and the
// goal angles. A non-finite step is dropped before it can enter the sums, where it would stay.
void CameraLimit::ApplyChange(float x, float y) {
    Transform* target = limitTarget.TryGet();
    if (!target || !AllFinite(x, y)) return;
    // The goal position starts where the target is, not at the world origin.
    if (!hasCurPos_) {
        curPos = target->position();
        hasCurPos_ = true;
    }
    float prevX = addUpX, prevY = addUpY;
    addUpX += x;
    addUpY += y;
    if (isDebug) {
        Show("增量1 ", "x: " + Num(x) + "  y: " + Num(y));
        Show("增量2 ", "addUpX: " + Num(addUpX) + "  addUpY: " + Num(addUpY));
        Show("增量3 ",
             "xMinLimit: " + std::to_string(xMinLimit) + "  xMaxLimit: " + std::to_string(xMaxLimit));
        Show("增量4 ",
             "yMinLimit: " + std::to_string(yMinLimit) + "  yMaxLimit: " + std::to_string(yMaxLimit));
    }
    // With addUpX at 79.8, xMaxLimit 80 and x 0.36, the sum 80.16 reaches the limit, so addUpX
    // returns to 79.8 and x becomes 0. The vertical axis is judged separately, so a drag along one
    // limit still moves the other way.
    if (addUpX >= xMaxLimit || addUpX <= xMinLimit) {
        addUpX = prevX;
        x = 0.0f;
        if (isDebug) VxGUITools::ShowUI(1, rttr::variant(std::string("还原 x ") + Num(addUpX)));
    }
    if (addUpY >= yMaxLimit || addUpY <= yMinLimit) {
        addUpY = prevY;
        y = 0.0f;
        if (isDebug) VxGUITools::ShowUI(2, rttr::variant(std::string("还原 y ") + Num(addUpY)));
    }
    // Uses the target's own axes, so the goal slides in the plane the target faces, and x and y
    // must already have passed the limit checks.
    curPos += target->up() * y + target->right() * x;
    if (isLimitPosition)
        target->set_position(Vector3::Lerp(target->position(), curPos, Mathf::Clamp01(slerpValue)));
    if (isLimitRotation) {
        // The first step starts from the target's present angles. Later steps build on lastRot,
        // because the target lags behind its goal and reading it back would lose the part of the
        // turn not yet made.
        Vector2 base = isSetLastRot ? lastRot : Vector2(target->eulerAngles().x, target->eulerAngles().y);
        // Vertical input lowers the pitch and horizontal input raises the yaw: from (10, 20), x
        // 0.36 and y 0.48 give (9.52, 20.36).
        interpolation = Vector2(base.x - y, base.y + x);
        VxGUITools::ShowUI("四元数", rttr::variant(interpolation));
        lastRot = interpolation;
        isSetLastRot = true;
    }
}

// Closes a fraction of the remaining angle each call, so the turn slows as it nears the goal:
// rotateSpeed 0.5 and a 0.02 s frame give 1%. The goal has no roll, so any roll on the target is
// eased out as well.
void CameraLimit::LerpRot() {
    Transform* target = limitTarget.TryGet();
    if (!target || !(isSetLastRot || isLimitRotation)) return;
    // Goal angles that are both about zero count as no goal. ClearLastOperation leaves lastRot at
    // zero, and without this test the target would then swing to the unrotated pose while
    // isLimitRotation is on.
    if (std::fabs(lastRot.x) < 0.00001f && std::fabs(lastRot.y) < 0.00001f) return;
    Quaternion goal = Quaternion::Euler(lastRot.x, lastRot.y, 0.0f);
    target->set_rotation(Quaternion::Slerp(target->rotation(), goal, rotateSpeed * Time::deltaTime()));
}

// Tests a step against the limits without turning or moving the target; the sums change only with
// isUse. With addUpX 79, x 2 and xMaxLimit 80, outX is 0, while outY is decided on its own.
void CameraLimit::CanRotation(float x, float y, bool isUse, float& outX, float& outY) {
    outX = x;
    outY = y;
    if (addUpX + x >= xMaxLimit || addUpX + x <= xMinLimit) {
        outX = 0.0f;
        if (isDebug) Show("限制左右移动", Num(addUpY + y) + "  " + Num(outY));
    }
    if (addUpY + y >= yMaxLimit || addUpY + y <= yMinLimit) {
        outY = 0.0f;
        if (isDebug) Show("限制上下移动", Num(addUpY + y) + "  " + Num(outY));
    }
    if (isUse) {
        if (outX > 0.0f) addUpX += x;
        if (outY > 0.0f) addUpY += y;
    }
}

// Drops the goal angles but keeps the sums, so the limits still count the drags made so far.
void CameraLimit::ClearLastOperation() {
    isSetLastRot = false;
    lastRot = Vector2::zero;
}

// Starts the limits afresh and makes the next ApplyChange take its goal position, and with
// isLimitRotation its base angles, from the target again. lastRot itself keeps its value.
void CameraLimit::ClearOperationData() {
    isSetLastRot = false;
    addUpX = addUpY = oldX = oldY = 0.0f;
    curRot = Quaternion::identity;
    hasCurPos_ = false;
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::CameraLimit;
    Class<CameraLimit>("Tessor.CameraLimit")
        .Constructible()
        .Field("limitTarget", &CameraLimit::limitTarget)
        .Field("isLimitPosition", &CameraLimit::isLimitPosition)
        .Field("isLimitRotation", &CameraLimit::isLimitRotation)
        .Field("isUpdate", &CameraLimit::isUpdate)
        .Field("isDebug", &CameraLimit::isDebug)
        .Field("yMinLimit", &CameraLimit::yMinLimit)
        .Field("yMaxLimit", &CameraLimit::yMaxLimit)
        .Field("xMinLimit", &CameraLimit::xMinLimit)
        .Field("xMaxLimit", &CameraLimit::xMaxLimit)
        .Field("xSpeed", &CameraLimit::xSpeed)
        .Field("ySpeed", &CameraLimit::ySpeed)
        .Field("slerpValue", &CameraLimit::slerpValue)
        .Field("addUpX", &CameraLimit::addUpX)
        .Field("addUpY", &CameraLimit::addUpY)
        .Field("oldX", &CameraLimit::oldX)
        .Field("oldY", &CameraLimit::oldY)
        .Field("curRot", &CameraLimit::curRot)
        .Field("curPos", &CameraLimit::curPos)
        .Field("isMouseInput", &CameraLimit::isMouseInput)
        .Field("isTouchInput", &CameraLimit::isTouchInput)
        .Field("interpolation", &CameraLimit::interpolation)
        .Field("rotateSpeed", &CameraLimit::rotateSpeed)
        .Field("ignoreDistance", &CameraLimit::ignoreDistance)
        .Field("lastPos", &CameraLimit::lastPos)
        .Field("lastRot", &CameraLimit::lastRot)
        .Field("isSetLastRot", &CameraLimit::isSetLastRot)
        .Method("Rotate", &CameraLimit::Rotate)
        .Method("CalCamera", &CameraLimit::CalCamera)
        .Method("ApplyChange", &CameraLimit::ApplyChange)
        .Method("LerpRot", &CameraLimit::LerpRot)
        .Method("ClearLastOperation", &CameraLimit::ClearLastOperation)
        .Method("ClearOperationData", &CameraLimit::ClearOperationData);
}

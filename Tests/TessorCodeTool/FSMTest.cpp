/*
 * Checks a state machine by having its states write their calls into a trace kept by the owner, so
 * the order of Enter, Execute and Exit can be compared as one list. The tests cover direct
 * changes, going back, changes scheduled for the next Update, and the two ways of asking about the
 * current state. The last test covers a separate notifier that stores a value under a number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TessorCodeTool/FSM/FSM.h"
#include "TessorCodeTool/FSM/FSMInsight.h"

using namespace Tessor;

namespace {

struct Owner {
    std::vector<std::string> trace;
};

// The owner pointer arrives with each call, so a state keeps no link to it and several states can
// write to one trace in call order.
class Named : public IFSMState<Owner*> {
public:
    explicit Named(std::string n) : name(std::move(n)) {}
    void Enter(Owner* o) override { o->trace.push_back(name + ".Enter"); }
    void Execute(Owner* o) override { o->trace.push_back(name + ".Execute"); }
    void Exit(Owner* o) override { o->trace.push_back(name + ".Exit"); }
    std::string name;
};
// StateA and StateB are classes of their own, not two Named objects, because GetCurrentName and
// IsInState go by class: the name returned is "StateA", not the "A" held in the field.
class StateA : public Named {
public:
    StateA() : Named("A") {}
};
class StateB : public Named {
public:
    StateB() : Named("B") {}
};

using Trace = std::vector<std::string>;

}  // namespace

TEST(FSMTest, ChangeAndRevert) {
    Owner o;
    FSM<Owner*> fsm(&o);
    auto a = std::make_shared<StateA>();
    auto b = std::make_shared<StateB>();
    EXPECT_EQ(fsm.GetCurrentName(), "");
    fsm.ChangeState(a);
    EXPECT_EQ(fsm.previousState, nullptr);
    fsm.ChangeState(b);
    EXPECT_EQ(fsm.previousState, a);
    // Going back runs Exit and Enter like any other change, and the two states swap places:
    // current b with previous a becomes current a with previous b.
    fsm.RevertToPreviousState();
    EXPECT_EQ(fsm.currentState, a);
    EXPECT_EQ(fsm.previousState, b);
    EXPECT_EQ(o.trace, (Trace{"A.Enter", "A.Exit", "B.Enter", "B.Exit", "A.Enter"}));
    EXPECT_EQ(fsm.GetCurrentName(), "StateA");
}

TEST(FSMTest, ChangingToTheCurrentStateReentersIt) {
    Owner o;
    FSM<Owner*> fsm(&o);
    auto a = std::make_shared<StateA>();
    auto b = std::make_shared<StateB>();
    fsm.ChangeState(b);
    fsm.ChangeState(a);
    o.trace.clear();
    fsm.ChangeState(a);
    EXPECT_EQ(o.trace, (Trace{"A.Exit", "A.Enter"}));
    // Re-entering a does not make a its own predecessor, so a later revert still has b to go to.
    EXPECT_EQ(fsm.previousState, b);
    fsm.ChangeState(nullptr);  // nothing
    EXPECT_EQ(fsm.currentState, a);
}

TEST(FSMTest, ScheduledChangeTakesAWholeTick) {
    Owner o;
    FSM<Owner*> fsm(&o);
    auto any = std::make_shared<Named>("Any");
    auto b = std::make_shared<StateB>();
    fsm.AnyState(any);
    fsm.AutoChangeState(std::make_shared<StateA>());
    fsm.AutoChangeState(b);  // replaces the first
    // This tick is used up by the change: B is entered, but neither it nor the any-state executes
    // until the next Update. The replaced StateA leaves no trace at all.
    fsm.Update();
    EXPECT_EQ(o.trace, Trace{"B.Enter"});
    fsm.Update();
    EXPECT_EQ(o.trace, (Trace{"B.Enter", "Any.Execute", "B.Execute"}));
    EXPECT_EQ(fsm.autoChangeState, nullptr);
}

TEST(FSMTest, InStateGoesByClassCurrentStateByIdentity) {
    Owner o;
    FSM<Owner*> fsm(&o);
    auto a = std::make_shared<StateA>();
    EXPECT_FALSE(fsm.IsInState(a));
    EXPECT_FALSE(fsm.IsCurrentState(a));
    fsm.ChangeState(a);
    auto other = std::make_shared<StateA>();
    EXPECT_TRUE(fsm.IsInState(other));
    EXPECT_FALSE(fsm.IsCurrentState(other));
    EXPECT_TRUE(fsm.IsCurrentState(a));
    EXPECT_FALSE(fsm.IsInState(std::make_shared<StateB>()));
    fsm.AnyState(other);
    fsm.Dispose();
    EXPECT_EQ(fsm.currentState, nullptr);
    EXPECT_EQ(fsm.previousState, nullptr);
    EXPECT_EQ(fsm.anyState, other);
}

TEST(FSMInsightTest, KeepsTheLastValueAndTellsEveryChange) {
    struct Board : FSMInsight {
        int heard = 0;
        void Insight(int32_t, const std::any&) override { ++heard; }
    } board;
    board.Notify(3, 1);
    // The same key now holds another type. A reader has to cast to the type stored last, since
    // std::any_cast to int would throw here.
    board.Notify(3, std::string("x"));
    EXPECT_EQ(board.heard, 2);
    EXPECT_EQ(std::any_cast<std::string>(board.parameterDic.at(3)), "x");
}

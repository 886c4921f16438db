/*
 * Pins down the order in which the engine calls component callbacks, and what creating,
 * activating, destroying and quitting do to that order. Recorder components append to one shared
 * event list, which a test clears before the stretch it cares about and then compares as an exact
 * sequence, so a missing, extra or misplaced callback fails it. Hooks on the recorder let a test
 * destroy objects or request a quit while the engine is in the middle of a walk. The later tests
 * check that handles read null once their object is gone, even after its slot is reused.
 */
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared by all recorders, so callbacks of different objects land in one sequence and their
// relative order can be checked. It outlives a single test, which is why SetUp empties it.
std::vector<std::string> g_events;

// Records every callback as "<object name>:<callback>"; per-instance hooks let a test act
// from inside a callback.
class Recorder : public Component {
public:
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onLateUpdate;
    std::function<void(Recorder&)> onDestroy;
    int fixedSteps = 0; // counted, not recorded: how many fall in a frame depends on its length

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        Note("Update");
        // The event is noted before the hook runs, so whatever the hook triggers appears after
        // this callback's own entry. An empty hook is skipped, since calling an empty
        // std::function throws.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        Note("LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    // Reads the name at the time of the call, so two recorders on the same object leave identical
    // entries.
    void Note(const char* callback) { g_events.push_back(name() + ":" + callback); }
};

// Only a frame callback, to see that the other callbacks' base versions stay harmless.
class UpdateOnly : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class ObjectLifecycleTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
    }
    // Frames of 1/60 s: fewer than one fixed step of 0.02 s per frame keeps the lists short.
    static void Frame() { engine::Engine::RunFrame(1.0f / 60.0f); }
};

TEST_F(ObjectLifecycleTest, AddRunsAwakeAndEnableInsideTheCallAndStartBeforeTheFirstFrame) {
    GameObject* go = GameObject::Create("A");
    auto* recorder = go->AddComponent<Recorder>();
    // No frame has run yet, so both callbacks must have happened inside AddComponent.
    EXPECT_THAT(g_events, ElementsAre("A:Awake", "A:OnEnable"));

    g_events.clear();
    recorder->onUpdate = [](Recorder& self) { g_events.push_back("fixed steps " + std::to_string(self.fixedSteps)); };
    engine::Engine::RunFrame(1.0f / 30.0f); // one fixed step of 0.02 s is due
    // The hook reads the counter during Update and already finds 1, which proves that the fixed
    // step ran earlier in the same frame.
    EXPECT_THAT(g_events, ElementsAre("A:Start", "A:Update", "fixed steps 1", "A:LateUpdate"));
    recorder->onUpdate = nullptr;

    g_events.clear();
    Frame();
    EXPECT_THAT(g_events, ElementsAre("A:Update", "A:LateUpdate"));
}

TEST_F(ObjectLifecycleTest, InactiveObjectWakesButEnablesAndStartsOnlyWhenActivated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Frame();
    // Awake does not wait for activation, but a whole frame passes without OnEnable, Start or
    // Update.
    EXPECT_THAT(g_events, ElementsAre("A:Awake"));

    g_events.clear();
    go->SetActive(true);
    // OnEnable comes from within SetActive; Start still waits for the next frame.
    EXPECT_THAT(g_events, ElementsAre("A:OnEnable"));
    g_events.clear();
    Frame();
    EXPECT_THAT(g_events, ElementsAre("A:Start", "A:Update", "A:LateUpdate"));
}

TEST_F(ObjectLifecycleTest, ComponentAddedDuringAFrameGetsItsFirstFrameCallbackInTheNextFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* adder = a->AddComponent<Recorder>();
    Frame();
    adder->onUpdate = [b](Recorder& self) {
        b->AddComponent<Recorder>();
        self.onUpdate = nullptr;
    };
    g_events.clear();
    Frame();
    // B wakes inside A's Update yet gets neither Update nor LateUpdate in this frame, even though
    // LateUpdate has not begun when it is added.
    EXPECT_THAT(g_events, ElementsAre("A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate"));
    g_events.clear();
    Frame();
    // B's Start precedes A's Update: pending starts are run before the first Update of the frame,
    // not just before their own component's.
    EXPECT_THAT(g_events, ElementsAre("B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"));
}

TEST_F(ObjectLifecycleTest, FrameCallbacksFollowComponentCreationOrderNotObjectOrder) {
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Recorder>();
    first->AddComponent<Recorder>();
    second->AddComponent<Recorder>();
    Frame();
    g_events.clear();
    Frame();
    // Components were added in the order Second, First, Second, and both passes repeat it.
    // Grouping by object would put the two Second entries side by side.
    EXPECT_THAT(g_events, ElementsAre("Second:Update", "First:Update", "Second:Update", "Second:LateUpdate",
                                      "First:LateUpdate", "Second:LateUpdate"));
}

TEST_F(ObjectLifecycleTest, DeferredDestroyKeepsTheTreeUntilTheEndOfTheFrame) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform(), true);
    auto* recorder = parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    const Ref<GameObject> parentRef(parent);
    const Ref<GameObject> childRef(child);
    const Ref<Recorder> childComponent(child->GetComponent<Recorder>());
    Frame();

    bool aliveInLateUpdate = false;
    recorder->onUpdate = [&](Recorder& self) {
        Object::Destroy(self.gameObject());
        Object::Destroy(self.gameObject()); // twice: still one destroy
    };
    recorder->onLateUpdate = [&](Recorder&) { aliveInLateUpdate = parentRef && childRef; };
    g_events.clear();
    Frame();

    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(childComponent == nullptr);
    // Destroy was requested during P's Update, but the child still gets its Update and both get
    // LateUpdate. Teardown then makes two passes over the tree, parent first: OnDisable for both,
    // then OnDestroy for both. The child goes with its parent without a request of its own.
    EXPECT_THAT(g_events, ElementsAre("P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate", "P:OnDisable",
                                      "C:OnDisable", "P:OnDestroy", "C:OnDestroy"));
    g_events.clear();
    Frame();
    EXPECT_THAT(g_events, IsEmpty());
}

TEST_F(ObjectLifecycleTest, DelayedDestroyWaitsForScaledTime) {
    const Ref<GameObject> soon(GameObject::Create("Soon"));
    const Ref<GameObject> paused(GameObject::Create("Paused"));
    Object::Destroy(soon.get(), 0.05f);
    Frame(); // 1/60 s
    Frame();
    // Two frames make about 0.033 s, short of the 0.05 s delay; the third reaches it.
    EXPECT_TRUE(soon);
    Frame(); // 0.05 s reached
    EXPECT_TRUE(soon == nullptr);

    engine::Time::set_timeScale(0.0f);
    Object::Destroy(paused.get(), 0.01f);
    // Ten frames are about 0.167 s of unscaled time, far beyond the 0.01 s delay, so a countdown
    // that ignored the time scale would destroy the object here.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(paused); // no scaled time passes while paused
}

TEST_F(ObjectLifecycleTest, DestroyImmediateFromInsideACallbackIsSafeAndTheWalkGoesOn) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* self = a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    const Ref<Recorder> selfRef(self);
    Frame();

    bool nullInsideCallback = false;
    self->onUpdate = [&](Recorder& r) {
        Object::DestroyImmediate(r.gameObject());
        // The handle must read null as soon as DestroyImmediate returns, while the object's own
        // Update is still on the stack.
        nullInsideCallback = selfRef == nullptr;
    };
    g_events.clear();
    Frame();
    EXPECT_TRUE(nullInsideCallback);
    // A's teardown callbacks are nested inside its Update and its LateUpdate is dropped, while B,
    // later in the same walk, is still reached.
    EXPECT_THAT(g_events, ElementsAre("A:Update", "A:OnDisable", "A:OnDestroy", "B:Update", "B:LateUpdate"));
}

TEST_F(ObjectLifecycleTest, DestroyCallbackThatDestroysItsParentRunsEveryCallbackOnce) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform(), true);
    parent->AddComponent<Recorder>();
    auto* childRecorder = child->AddComponent<Recorder>();
    // Runs while the child is already being destroyed, so destroying the parent comes back to a
    // child that is half torn down. Its callbacks must not run a second time.
    childRecorder->onDestroy = [parent](Recorder&) { Object::DestroyImmediate(parent); };
    const Ref<GameObject> parentRef(parent);

    Object::DestroyImmediate(child);
    EXPECT_TRUE(parentRef == nullptr);
    // The list was not cleared after setup, so it opens with the creation callbacks. No frame
    // runs, hence no Start.
    EXPECT_THAT(g_events, ElementsAre("P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "C:OnDisable", "C:OnDestroy",
                                      "P:OnDisable", "P:OnDestroy"));
}

TEST_F(ObjectLifecycleTest, DestroyingOneComponentLeavesTheObjectAndItsOtherComponents) {
    GameObject* go = GameObject::Create("A");
    auto* recorder = go->AddComponent<Recorder>();
    auto* counter = go->AddComponent<UpdateOnly>();
    Frame();
    Object::DestroyImmediate(recorder);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->GetComponent<UpdateOnly>(), counter);
    EXPECT_EQ(go->components().size(), 2u); // transform and counter
    Frame();
    // One update before the recorder was destroyed and one after it.
    EXPECT_EQ(counter->updates, 2);

    Object::DestroyImmediate(go->transform()); // refused: the transform goes with its object
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Cannot destroy the Transform"));
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ObjectLifecycleTest, ActivationFlowsDownTheHierarchy) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C");
    child->transform()->SetParent(parent->transform(), true);
    auto* childRecorder = child->AddComponent<Recorder>();
    Frame();

    g_events.clear();
    parent->SetActive(false);
    // A child keeps its own flag when the parent is hidden; only the combined state, which also
    // decides whether its components are enabled, turns false.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(childRecorder->isActiveAndEnabled());
    Frame();
    child->SetActive(false); // hidden twice: re-showing the parent must not enable it
    parent->SetActive(true);
    // One entry covers three calls: hiding the parent disables the recorder, hiding the child
    // finds it disabled already, and showing the parent leaves it off because the child's own flag
    // is now false.
    EXPECT_THAT(g_events, ElementsAre("C:OnDisable"));

    g_events.clear();
    child->SetActive(true);
    childRecorder->set_enabled(false);
    childRecorder->set_enabled(true);
    // Toggling the component on an active object fires its callbacks at once, with no frame in
    // between.
    EXPECT_THAT(g_events, ElementsAre("C:OnEnable", "C:OnDisable", "C:OnEnable"));
}

TEST_F(ObjectLifecycleTest, DisabledComponentGetsNoFrameCallbacks) {
    GameObject* go = GameObject::Create("A");
    auto* counter = go->AddComponent<UpdateOnly>();
    counter->set_enabled(false);
    Frame();
    Frame();
    EXPECT_EQ(counter->updates, 0);
    counter->set_enabled(true);
    Frame();
    // Counts from the moment of enabling; the two frames missed while disabled are not replayed.
    EXPECT_EQ(counter->updates, 1);
}

TEST_F(ObjectLifecycleTest, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    GameObject* go = GameObject::Create("Bad");
    go->AddComponent<Thrower>();
    auto* after = go->AddComponent<UpdateOnly>();
    Frame();
    Frame();
    EXPECT_EQ(after->updates, 2);
    // One entry per frame shows that a throwing component is not switched off and gets called
    // again in the next frame. The counter was added after it, so its 2 updates show that the walk
    // continues past the exception.
    EXPECT_EQ(log.Count(engine::LogType::Exception, "boom"), 2);
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "on 'Bad'"));
}

TEST_F(ObjectLifecycleTest, QuitRunsEveryQuitHandlerOnceAndShutdownDestroysEverything) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->AddComponent<Recorder>();
    b->SetActive(false);
    b->AddComponent<Recorder>();
    Object::DontDestroyOnLoad(b);
    g_events.clear();

    engine::Engine::Quit();
    engine::Engine::Quit();
    EXPECT_TRUE(engine::Engine::HasQuit());
    // The second Quit adds nothing, and the inactive B is told as well.
    EXPECT_THAT(g_events, ElementsAre("A:OnApplicationQuit", "B:OnApplicationQuit"));

    g_events.clear();
    const Ref<GameObject> bRef(b);
    engine::Engine::Shutdown();
    EXPECT_TRUE(bRef == nullptr);
    // B was never enabled, so it gets OnDestroy without a preceding OnDisable. Being marked
    // DontDestroyOnLoad does not spare it from shutdown.
    EXPECT_THAT(g_events, ElementsAre("B:OnDestroy", "A:OnDisable", "A:OnDestroy"));
}

TEST_F(ObjectLifecycleTest, ApplicationQuitRequestRunsTheQuitHandlersAtTheEndOfThatFrame) {
    auto* recorder = GameObject::Create("A")->AddComponent<Recorder>();
    Frame();
    recorder->onUpdate = [](Recorder&) { engine::Application::Quit(); };
    g_events.clear();
    Frame();
    // The request made in Update does not cut the frame short: LateUpdate still runs before the
    // quit handler.
    EXPECT_THAT(g_events, ElementsAre("A:Update", "A:LateUpdate", "A:OnApplicationQuit"));
    EXPECT_TRUE(engine::Engine::HasQuit());
}

TEST_F(ObjectLifecycleTest, ParentCyclesAreRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->SetParent(a->transform(), true);
    a->transform()->SetParent(b->transform(), true);
    // The refused call must leave both links as they were: A stays a root and B stays under A.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "ancestor"));
}

// Handles.

TEST_F(ObjectLifecycleTest, RefsReadNullOnceDestroyedAndNeverReachAReusedSlot) {
    GameObject* first = GameObject::Create("First");
    const Ref<GameObject> ref(first);
    const Ref<GameObject> copy = ref;
    const Ref<engine::Transform> transformRef(first->transform());
    EXPECT_EQ(ref.get(), first);
    EXPECT_TRUE(ref == copy);
    EXPECT_TRUE(ref == first);
    EXPECT_FALSE(ref == nullptr);

    Object::DestroyImmediate(first);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(transformRef == nullptr);
    EXPECT_FALSE(static_cast<bool>(copy));
    EXPECT_TRUE(ref == Ref<GameObject>()); // destroyed equals null equals destroyed

    // New objects take the freed slots; the old handles must stay null.
    GameObject* second = GameObject::Create("Second");
    // Confirms that the slot really was reused; otherwise the checks after it would prove nothing.
    // With equal indexes the handles must still compare unequal, so the index alone cannot
    // identify an object.
    EXPECT_EQ(Ref<GameObject>(second).index(), ref.index());
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(Ref<GameObject>(second) == ref);

    const Ref<Component> asComponent(second->transform());
    EXPECT_EQ(asComponent.As<engine::Transform>().get(), second->transform());
    // Converting to a type the object does not have gives a null handle, although the object
    // itself is alive.
    EXPECT_TRUE(asComponent.As<Recorder>() == nullptr);
}

TEST_F(ObjectLifecycleTest, EngineResetFreesObjectsWithoutCallbacks) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    const Ref<GameObject> ref(go);
    g_events.clear();
    engine::Engine::Reset();
    EXPECT_TRUE(ref == nullptr);
    // Unlike Shutdown, which runs OnDisable and OnDestroy, Reset drops an enabled component
    // silently.
    EXPECT_THAT(g_events, IsEmpty());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

} // namespace

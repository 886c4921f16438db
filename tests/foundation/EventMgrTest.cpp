/*
 * Exercises EventMgr's static dispatcher, where listeners are added under an id or a Lua function
 * name and called with a typed event record. A listener is a delegate, and removal finds it by
 * owner and method, or by a copy of the same stored callable, so the tests build or keep an equal
 * delegate to take it off again. Dispatch returns a bool: a listener's exception is logged and
 * turned into false. The second half binds listeners to weak owners, skips those whose owner is
 * gone and drops their entries.
 */
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpg {
namespace {

using IntEvent = CoreEvent<int>;
using IntDelegate = EventMgr::CoreEventDelegate<int>;

// A listener owner that records who was called with what.
struct Recorder {
    std::string name;
    // Points at the fixture's list, so two recorders write into one sequence and their order can
    // be compared.
    std::vector<std::string>* calls;

    void OnInt(const IntEvent& e) { calls->push_back(name + ":" + std::to_string(e.Data())); }
    void OnOther(const IntEvent& e) { calls->push_back(name + "/other:" + std::to_string(e.Data())); }
    void OnBool(const CoreEvent<bool>& e) { calls->push_back(name + (e.Data() ? ":true" : ":false")); }
};

class EventMgrTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        log.Silence();
    }

    // Builds a new delegate at each call. Two of them for the same recorder compare equal, which
    // is what lets a later call remove what an earlier one added.
    IntDelegate Listen(Recorder& r) { return IntDelegate::Bind<&Recorder::OnInt>(&r); }
    [[nodiscard]] std::vector<std::string> Errors() const { return log.Messages(engine::LogType::Error); }

    std::vector<std::string> calls;
    Recorder a{"a", &calls};
    Recorder b{"b", &calls};
};

constexpr int kId = ECoreEventType::EID_ConfigMgrInit;

TEST_F(EventMgrTest, ListenersRunInOrderOfAddingAndRemovalTakesTheLastOccurrence) {
    EventMgr::AddEventListener(kId, Listen(a));
    EventMgr::AddEventListener(kId, Listen(b));
    EventMgr::AddEventListener(kId, Listen(a));
    EXPECT_TRUE(EventMgr::DispatchEvent(IntEvent(kId, 1)));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    calls.clear();
    // With a, b, a in the list the last match goes, leaving a, b; taking the first would leave b,
    // a.
    EventMgr::RemoveEventListener(kId, Listen(a));
    EventMgr::DispatchEvent(IntEvent(kId, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"})) << "the later a goes, the first stays";

    calls.clear();
    Recorder stranger{"c", &calls};
    EventMgr::RemoveEventListener(kId, IntDelegate::Bind<&Recorder::OnInt>(&stranger));
    EventMgr::RemoveEventListener(kId, IntDelegate::Bind<&Recorder::OnOther>(&a));
    EventMgr::DispatchEvent(IntEvent(kId, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "b:3"})) << "another owner or method is another listener";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventMgrTest, RemovingTheLastListenerDropsTheId) {
    EventMgr::AddEventListener(kId, Listen(a));
    EXPECT_TRUE(EventMgr::HasEventListeners(kId));
    EventMgr::RemoveEventListener(kId, Listen(a));
    EXPECT_FALSE(EventMgr::HasEventListeners(kId));
    EXPECT_TRUE(EventMgr::DispatchEvent(IntEvent(kId, 1)));
    EXPECT_TRUE(calls.empty());

    // With the id gone, another payload type may take it.
    EXPECT_TRUE(EventMgr::AddEventListener(kId, EventMgr::CoreEventDelegate<bool>::Bind<&Recorder::OnBool>(&a)));
    EventMgr::DispatchEvent(CoreEvent<bool>(kId, true));
    EXPECT_EQ(calls, std::vector<std::string>{"a:true"});
}

TEST_F(EventMgrTest, ADispatchWalksTheListAsItStoodWhenItBegan) {
    // Declared before the lambda is made, because the lambda captures it by reference to remove
    // itself. The copy in the list still compares equal to it, as both share one stored callable.
    IntDelegate self;
    self = IntDelegate([&](const IntEvent& e) {
        calls.push_back("self:" + std::to_string(e.Data()));
        EventMgr::RemoveEventListener(kId, self);
        EventMgr::AddEventListener(kId, Listen(b));
    });
    EventMgr::AddEventListener(kId, self);
    EventMgr::AddEventListener(kId, Listen(a));

    EventMgr::DispatchEvent(IntEvent(kId, 1));
    // The first dispatch goes on to a although self has left the list, and does not reach b, which
    // was added meanwhile. Both changes show in the second one.
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "a:1"}));

    calls.clear();
    EventMgr::DispatchEvent(IntEvent(kId, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(EventMgrTest, AThrowingListenerEndsTheDispatchAndIsLogged) {
    int failures = 0;
    EventMgr::AddEventListener(kId, Listen(a));
    EventMgr::AddEventListener(kId, IntDelegate([&](const IntEvent&) {
                                   ++failures;
                                   throw std::runtime_error("boom");
                               }));
    EventMgr::AddEventListener(kId, Listen(b));

    // a has already run when the exception comes, and b does not get its turn. The exception stops
    // short of the caller, who learns of it by the false result and one error entry that names the
    // id and the text.
    EXPECT_FALSE(EventMgr::DispatchEvent(IntEvent(kId, 1)));
    EXPECT_EQ(calls, std::vector<std::string>{"a:1"});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("event 3"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("boom"), std::string::npos) << Errors()[0];

    calls.clear();
    EXPECT_FALSE(EventMgr::DispatchEvent(IntEvent(kId, 2)));
    EXPECT_EQ(calls, std::vector<std::string>{"a:2"}) << "the list is unchanged";
    EXPECT_EQ(failures, 2);
}

TEST_F(EventMgrTest, AnotherPayloadTypeIsAnArgumentErrorOnAddAndRemove) {
    EventMgr::AddEventListener(kId, Listen(a));
    const auto boolListener = EventMgr::CoreEventDelegate<bool>::Bind<&Recorder::OnBool>(&b);
    // The listener already there fixed the payload of this id as int, so both calls are refused
    // with an error each and the int listener goes on working.
    EXPECT_FALSE(EventMgr::AddEventListener(kId, boolListener));
    EXPECT_FALSE(EventMgr::RemoveEventListener(kId, boolListener));
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].find("incompatible listener types"), std::string::npos) << Errors()[0];

    EventMgr::DispatchEvent(IntEvent(kId, 4));
    EXPECT_EQ(calls, std::vector<std::string>{"a:4"});
    // Emptiness is checked before the payload type: even the empty bool delegate passes on an id
    // that holds int.
    EXPECT_TRUE(EventMgr::AddEventListener(kId, IntDelegate()) &&
                EventMgr::AddEventListener(kId, EventMgr::CoreEventDelegate<bool>()))
        << "an empty listener changes nothing and is no error";
}

TEST_F(EventMgrTest, OnlyListenersOfTheRecordsPayloadTypesAreCalled) {
    EventMgr::AddEventListener(kId, Listen(a));
    // The types must match exactly. A record with bool, with int and bool, or with long does not
    // fit the int listener; long is not converted, and the result is still true.
    EXPECT_TRUE(EventMgr::DispatchEvent(CoreEvent<bool>(kId, true)));
    EXPECT_TRUE(EventMgr::DispatchEvent(CoreEvent<int, bool>(kId, 1, true)));
    EXPECT_TRUE(EventMgr::DispatchEvent(CoreEvent<long>(kId, 1L)));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Errors().empty()) << "skipped without notice";

    const int loadLua = ECoreEventType::EID_LOAD_LUA_OK;
    std::vector<std::pair<bool, float>> progress;
    EventMgr::AddEventListener(loadLua, EventMgr::CoreEventDelegate<bool, float>([&](const CoreEvent<bool, float>& e) {
                                   progress.emplace_back(e.Data(), e.Data1());
                               }));
    // One record is changed and sent twice, so the listener must read the values at each dispatch:
    // first false and 0.5, then true and 1.
    CoreEvent<bool, float> record(loadLua, false, 0.5f);
    EventMgr::DispatchEvent(record);
    record.m_Data = true;
    record.m_Data1 = 1.0f;
    EventMgr::DispatchEvent(record);
    EXPECT_EQ(progress, (std::vector<std::pair<bool, float>>{{false, 0.5f}, {true, 1.0f}}));
}

TEST_F(EventMgrTest, TheFiveNamesOf127AreOneId) {
    struct Fighter {};
    using FighterEvent = CoreEvent<Fighter*>;
    int silence = 0;
    int curse = 0;
    // Added under two names and dispatched under two others. As the number is the same, each
    // dispatch reaches both listeners, so each counter ends at 2.
    EventMgr::AddEventListener(ECoreEventType::EID_Fighter_Silence,
                               EventMgr::CoreEventDelegate<Fighter*>([&](const FighterEvent&) { ++silence; }));
    EventMgr::AddEventListener(ECoreEventType::EID_Fighter_Curse,
                               EventMgr::CoreEventDelegate<Fighter*>([&](const FighterEvent&) { ++curse; }));
    Fighter fighter;
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Sleep, &fighter));
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_DamageMaxHpPrecent, &fighter));
    EXPECT_EQ(silence, 2);
    EXPECT_EQ(curse, 2);
}

TEST_F(EventMgrTest, RemoveLuaEventListenerByIdDropsEveryListenerOfTheId) {
    EventMgr::AddEventListener(kId, Listen(a));
    EventMgr::AddEventListener(kId, Listen(b));
    // Takes no listener to compare with, so a and b go alike. The next call is for an id to which
    // this test added nothing.
    EventMgr::RemoveLuaEventListener<int>(kId);
    EventMgr::RemoveLuaEventListener(ECoreEventType::EID_Logout);
    EXPECT_FALSE(EventMgr::HasEventListeners(kId));
    EventMgr::DispatchEvent(IntEvent(kId, 1));
    EXPECT_TRUE(calls.empty());
}

void FreeListener(const IntEvent&) {}
void OtherFreeListener(const IntEvent&) {}

TEST_F(EventMgrTest, DelegateIdentity) {
    // Equality decides what removal can find. For bound methods owner and method must both match,
    // for free functions the function itself.
    EXPECT_EQ(Listen(a), Listen(a));
    EXPECT_FALSE(Listen(a) == Listen(b));
    EXPECT_FALSE(IntDelegate::Bind<&Recorder::OnInt>(&a) == IntDelegate::Bind<&Recorder::OnOther>(&a));
    EXPECT_EQ(IntDelegate::Bind<&FreeListener>(), IntDelegate::Bind<&FreeListener>());
    EXPECT_FALSE(IntDelegate::Bind<&FreeListener>() == IntDelegate::Bind<&OtherFreeListener>());

    const auto lambda = [](const IntEvent&) {};
    // A stored callable is matched through copies of its delegate. Wrapping the same lambda again
    // gives a different listener, so code that wants to remove one must keep the delegate.
    const IntDelegate stored(lambda);
    const IntDelegate copy = stored;
    EXPECT_EQ(stored, copy);
    EXPECT_FALSE(stored == IntDelegate(lambda)) << "separately stored callables are different listeners";
    EXPECT_FALSE(static_cast<bool>(IntDelegate()));
}

TEST_F(EventMgrTest, LuaNameChannel) {
    std::vector<std::string> heard;
    const EventMgr::LuaCoreEventDelegate<> plain([&](const LuaCoreEvent<>& e) { heard.push_back(e.Func()); });
    const EventMgr::LuaCoreEventDelegate<int> withArgs(
        [&](const LuaCoreEvent<int>& e) { heard.push_back(e.Func() + std::to_string(e.Data())); });
    EventMgr::AddLuaEventListener("OnPlain", plain);
    EventMgr::AddLuaEventListenerArgs("OnArgs", withArgs);
    // The name already belongs to listeners without arguments, so this one is refused; the later
    // record OnPlain with 8 therefore reaches nobody.
    EXPECT_FALSE(EventMgr::AddLuaEventListenerArgs<int>("OnPlain", withArgs));

    EventMgr::LuaDispatchEvent(LuaCoreEvent<>("OnPlain"));
    EventMgr::LuaDispatchEvent(LuaCoreEvent<int>("OnArgs", 7));
    EventMgr::LuaDispatchEvent(LuaCoreEvent<int>("OnPlain", 8));
    EXPECT_EQ(heard, (std::vector<std::string>{"OnPlain", "OnArgs7"}));

    EventMgr::RemoveLuaEventListener("OnPlain", plain);
    EventMgr::RemoveLuaEventListenerArgs("OnArgs", withArgs);
    EventMgr::LuaDispatchEvent(LuaCoreEvent<>("OnPlain"));
    EventMgr::LuaDispatchEvent(LuaCoreEvent<int>("OnArgs", 9));
    EXPECT_EQ(heard.size(), 2u);
}

// Listeners bound to weak owners: a component by its engine::Ref, a record by its weak_ptr.
class Hearer : public engine::Component {
public:
    void OnInt(const IntEvent&) {
        // The name goes into the list first, since then may destroy this component and no member
        // may be touched afterwards.
        calls->push_back(gameObject()->name());
        if (then) {
            then();
        }
    }
    void OnOther(const IntEvent&) { calls->push_back(gameObject()->name() + "/other"); }
    std::vector<std::string>* calls = nullptr;
    std::function<void()> then;
};

// Plain counterpart of the component, owned through shared_ptr, so that the weak_ptr form of
// binding is covered.
struct HearingRecord {
    void OnInt(const IntEvent&) {
        calls->push_back(name);
        if (then) {
            then();
        }
    }
    std::string name;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> then;
};

class EventMgrWeakOwnerTest : public rpgtest::FoundationTest {
protected:
    Hearer* MakeHearer(const std::string& name) {
        auto* hearer = engine::GameObject::Create(name)->AddComponent<Hearer>();
        hearer->calls = &calls;
        return hearer;
    }
    std::shared_ptr<HearingRecord> MakeRecord(const std::string& name) {
        return std::make_shared<HearingRecord>(HearingRecord{name, &calls, {}});
    }

    std::vector<std::string> calls;
};

// Listener a destroys b's owner: b is not called, c still is, in order; nothing is logged.
TEST_F(EventMgrWeakOwnerTest, ListenerWhoseOwnerAnEarlierListenerDestroyedIsSkipped) {
    {
        SCOPED_TRACE("components");
        Hearer* a = MakeHearer("a");
        Hearer* b = MakeHearer("b");
        Hearer* c = MakeHearer("c");
        EventMgr::AddEventListener(kId, a, &Hearer::OnInt);
        EventMgr::AddEventListener(kId, b, &Hearer::OnInt);
        EventMgr::AddEventListener(kId, c, &Hearer::OnInt);
        // Runs while the dispatch is on its way, when b is already in the list being walked, so
        // the owner has to be checked right before each call.
        a->then = [b] { engine::Object::DestroyImmediate(b->gameObject()); };
        EXPECT_TRUE(EventMgr::DispatchEvent(IntEvent(kId, 1)));
        EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    }
    // The components a and c are still alive and registered, and would be called again in the
    // second half.
    EventMgr::Clear();
    calls.clear();
    {
        SCOPED_TRACE("records");
        auto a = MakeRecord("a");
        auto b = MakeRecord("b");
        auto c = MakeRecord("c");
        EventMgr::AddEventListener(kId, a, &HearingRecord::OnInt);
        // b is passed as a weak_ptr, so the manager holds no share and b.reset() below ends the
        // record in mid-dispatch.
        EventMgr::AddEventListener(kId, std::weak_ptr<HearingRecord>(b), &HearingRecord::OnInt);
        EventMgr::AddEventListener(kId, c, &HearingRecord::OnInt);
        a->then = [&b] { b.reset(); };
        EXPECT_TRUE(EventMgr::DispatchEvent(IntEvent(kId, 1)));
        EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    }
    EXPECT_TRUE(log.entries().empty());
}

// A listener may destroy its own owner inside its call; a record's owner is held for the call.
TEST_F(EventMgrWeakOwnerTest, ListenerMayDestroyItsOwnOwnerAndGoneListenersAreDropped) {
    Hearer* component = MakeHearer("component");
    component->then = [component] { engine::Object::DestroyImmediate(component->gameObject()); };
    auto record = MakeRecord("record");
    std::weak_ptr<HearingRecord> weakRecord = record;
    // record is captured by reference, so the reset drops the sole outside owner. The record
    // stores this lambda, so a captured shared_ptr copy would keep it alive for good; the weak
    // copy does not.
    record->then = [&record, weakRecord] {
        record.reset();
        EXPECT_FALSE(weakRecord.expired()) << "held while its listener runs";
    };
    EventMgr::AddEventListener(kId, component, &Hearer::OnInt);
    EventMgr::AddEventListener(kId, weakRecord, &HearingRecord::OnInt);
    EventMgr::DispatchEvent(IntEvent(kId, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"component", "record"}));
    // The hold taken for the call ends with it, and the record goes.
    EXPECT_TRUE(weakRecord.expired());

    EventMgr::DispatchEvent(IntEvent(kId, 2));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(EventMgr::HasEventListeners(kId)) << "listeners of gone owners are dropped";
}

// A deferred destroy leaves the owner alive until the frame ends, and the listener with it.
TEST_F(EventMgrWeakOwnerTest, DeferredDestroyKeepsTheListenerUntilTheFrameEnds) {
    Hearer* a = MakeHearer("a");
    Hearer* b = MakeHearer("b");
    EventMgr::AddEventListener(kId, a, &Hearer::OnInt);
    EventMgr::AddEventListener(kId, b, &Hearer::OnInt);
    a->then = [b] { engine::Object::Destroy(b->gameObject()); };
    EventMgr::DispatchEvent(IntEvent(kId, 1));
    // b is gone after the next frame, so the lambda must not run again with its stale pointer.
    a->then = nullptr;
    RunFrames(1);
    EventMgr::DispatchEvent(IntEvent(kId, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventMgrWeakOwnerTest, WeakFormsAreRemovedByTheSameCall) {
    Hearer* a = MakeHearer("a");
    Hearer* b = MakeHearer("b");
    auto record = MakeRecord("record");
    EventMgr::AddEventListener(kId, a, &Hearer::OnInt);
    EventMgr::AddEventListener(kId, a, &Hearer::OnOther);
    EventMgr::AddEventListener(kId, b, &Hearer::OnInt);
    EventMgr::AddEventListener(kId, record, &HearingRecord::OnInt);
    EXPECT_EQ(IntDelegate::Bind(engine::Ref<Hearer>(a), &Hearer::OnInt),
              IntDelegate::Bind(engine::Ref<Hearer>(a), &Hearer::OnInt));
    EXPECT_FALSE(IntDelegate::Bind(engine::Ref<Hearer>(a), &Hearer::OnInt) ==
                 IntDelegate::Bind(engine::Ref<Hearer>(b), &Hearer::OnInt));

    EventMgr::RemoveEventListener(kId, a, &Hearer::OnInt);
    // Added through the shared_ptr and removed through a weak_ptr: what counts is the record and
    // the method, not the pointer type.
    EventMgr::RemoveEventListener(kId, std::weak_ptr<HearingRecord>(record), &HearingRecord::OnInt);
    EventMgr::DispatchEvent(IntEvent(kId, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"a/other", "b"}));

    // AddEventListener passes over an empty delegate without an error, so a late bind to a dead
    // owner adds nothing.
    EXPECT_FALSE(static_cast<bool>(IntDelegate::Bind(engine::Ref<Hearer>(), &Hearer::OnInt)))
        << "a gone owner binds nothing";
    EXPECT_FALSE(static_cast<bool>(IntDelegate::Bind(std::weak_ptr<HearingRecord>(), &HearingRecord::OnInt)));
}

TEST(ECoreEventType, EveryIdIsListedOnceByName) {
    const auto all = ECoreEventType::All();
    EXPECT_EQ(all.size(), 129u);
    // Names have to be unique while values need not be: five of the 129 entries share 127, which
    // is counted apart.
    std::set<std::string_view> names;
    int shared127 = 0;
    for (const auto& id : all) {
        EXPECT_TRUE(names.insert(id.name).second) << id.name;
        shared127 += id.value == 127 ? 1 : 0;
    }
    EXPECT_EQ(shared127, 5);
    EXPECT_EQ(ECoreEventType::EID_FIGHTER_HURT, 100);
    EXPECT_EQ(ECoreEventType::EID_SDK_QUESTION_REWARD_RESULT, 2010);
}

} // namespace
} // namespace rpg

/*
 * Checks how Lua sees objects whose lifetime the engine controls. The fixture binds a chain from
 * Object down to BossHealth, and scripts create objects, fetch components and destroy them through
 * it. A Lua variable can outlive its engine object, so the tests compare live and destroyed
 * handles, both from scripts and through engine::Ref in C++. Immediate destruction shows at once,
 * deferred destruction only after a frame has run.
 */
#include "LuaFixture.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Class.h"

#include <string>

namespace {

struct Health : engine::Component {
    int hp = 10;
    // Returns the points left after the hit, so 10 with a damage of 4 gives 6; there is no lower
    // limit.
    int Hit(int damage) { return hp -= damage; }
};
struct BossHealth : Health {
    int rage = 3;
};

class EngineObjectTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        using engine::Object;
        // Equality is requested only here, yet the tests call Equals on components and game
        // objects, which get it through their base.
        luabind::Class<Object>(state, "Object")
            .Property("name", &Object::name, &Object::set_name)
            .Static("Destroy", [](Object* o) { Object::Destroy(o); })
            .Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
            .Equality();
        // Both component functions return the base pointer, so a script can reach hp or rage only
        // if the binding finds the object's real class. GetHealth asks for Health and is expected
        // to find the derived BossHealth.
        luabind::Class<engine::GameObject>(state, "GameObject")
            .Base<Object>()
            .Static("Create", [](const std::string& name) { return engine::GameObject::Create(name); })
            .Method("AddBoss", [](engine::GameObject& g) -> engine::Component* { return g.AddComponent<BossHealth>(); })
            .Method("GetHealth", [](engine::GameObject& g) -> engine::Component* { return g.GetComponent<Health>(); });
        luabind::Class<engine::Component>(state, "Component")
            .Base<Object>()
            .Property("gameObject", &engine::Component::gameObject);
        luabind::Class<Health>(state, "Health")
            .Base<engine::Component>()
            .Method("Hit", &Health::Hit)
            .Field("hp", &Health::hp);
        luabind::Class<BossHealth>(state, "BossHealth").Base<Health>().Field("rage", &BossHealth::rage);
    }
};

TEST_F(EngineObjectTest, ObjectsArriveAsTheirOwnClass) {
    // The sum that follows is rage 3, the 6 points left after Hit(4), and the 4 letters of 'boss'.
    Run("go = GameObject.Create('boss') go:AddBoss() h = go:GetHealth()");
    // Returned as a Component, the object still answers its own and its bases' members.
    EXPECT_EQ(Run<int>("return h.rage + h:Hit(4) + #h.gameObject.name"), 3 + 6 + 4);
    EXPECT_EQ(FailedChecks(R"(
        expect("one Lua value per object", rawequal(h, go:GetHealth()))
        expect("its object", h.gameObject == go)
        expect("not its object", h ~= go)
    )"),
              "");
}

TEST_F(EngineObjectTest, DestroyedObjectsAreNil) {
    engine::GameObject* go = engine::GameObject::Create("boss");
    go->AddComponent<BossHealth>();
    // From the destruction on, the test uses this reference instead of the raw pointer, because a
    // Ref compares equal to null once its object is gone.
    const engine::Ref<engine::GameObject> ref(go);
    state.SetGlobal("go", ref);
    Run("h = go:GetHealth() other = GameObject.Create('other')");

    engine::Object::DestroyImmediate(go);
    // Lua's own == never finds a userdata equal to nil, whatever its metatable says. Scripts
    // therefore need IsNull or Equals to recognise a destroyed object they still hold.
    EXPECT_EQ(FailedChecks(R"(
        expect("IsNull", luabind.IsNull(h))
        expect("luabind.Equals", luabind.Equals(h, nil) and luabind.Equals(nil, go))
        expect("Equals", h:Equals(nil) and go:Equals(nil))
        expect("a live object", not luabind.IsNull(other) and not other:Equals(nil))
    )"),
              "");
    // Two destroyed objects both read as nil; a live one differs from them.
    EXPECT_EQ(FailedChecks(R"lua(
        expect("destroyed objects are equal", h == go)
        expect("a live one differs", other ~= go)
        expect("tostring", tostring(go) == "GameObject (destroyed)")
    )lua"),
              "");
    // Using one is an error in Lua's wording; handing one back yields nil.
    EXPECT_NE(Fails("return h.hp").find("calling 'hp' on bad self (Health expected, got destroyed BossHealth)"),
              std::string::npos);
    // The text names the class the method needs and the class the object had, so the real type is
    // still known after destruction.
    EXPECT_NE(Fails("h:Hit(1)").find("(Health expected, got destroyed BossHealth)"), std::string::npos);
    // Converting an already destroyed reference gives a real nil, so the plain comparison works
    // here, unlike for the older variable go.
    state.SetGlobal("again", ref);
    EXPECT_TRUE(Run<bool>("return again == nil"));
    auto back = state.DoString<engine::Ref<engine::GameObject>>("return go");
    // A destroyed object is a valid result that converts to null, not a failed conversion.
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), nullptr);
}

TEST_F(EngineObjectTest, DeferredDestroyTakesEffectAtTheEndOfTheFrame) {
    Run("go = GameObject.Create('later') Object.Destroy(go)");
    // Checked before any frame runs: the request alone must leave the object usable.
    EXPECT_FALSE(Run<bool>("return luabind.IsNull(go)"));
    RunFrames(1);
    EXPECT_TRUE(Run<bool>("return luabind.IsNull(go)"));
}

} // namespace

/*
 * Runs Lua chunks against the scene helpers, CommonTool and CameraMgr to check that the bindings
 * behave as scripts expect. A chunk names each of its checks in a call to expect, and FailedChecks
 * returns a report of those that failed, which has to come back empty. Where a test needs cameras
 * or an event listener, the C++ side sets them up before the chunk runs. Scripts then reach those
 * objects by name through GameObject.Find.
 */
#include "foundation/CameraMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "tests/fixtures/LuaScriptTest.h"

namespace {

using engine::GameObject;

// SceneObjectUtils, CommonTool and CameraMgr as scripts use them.
using SceneObjectUtilsLuaTest = rpgtest::LuaScriptTest;

TEST_F(SceneObjectUtilsLuaTest, ScriptsWorkOnObjectTreesAndSeeDestroyedOnesAsNil) {
    // GetParentPathEX adds to the list it is given, from the leaf upwards and without the root:
    // {"x"} becomes {"x", "Leaf", "Child"}. Lua counts from 1, so names[2] is "Leaf". The
    // comparisons with root and leaf also check that an object returned from C++ equals the one
    // the script already holds.
    EXPECT_EQ(FailedChecks(R"(
        local root = GameObject.Create("Root")
        local child = GameObject.Create("Child")
        child.transform.parent = root.transform
        local leaf = GameObject.Create("Leaf")
        SceneObjectUtils.SetParentNormalize(leaf, child.transform)
        SceneObjectUtils.SetLayer(root, "UI")
        local names = SceneObjectUtils.GetParentPathEX(leaf.transform, {"x"}, root.transform)
        expect("GetParentPath", SceneObjectUtils.GetParentPath(leaf.transform, root.transform) == "Child/Leaf")
        expect("GetParentPathEX", #names == 3 and names[2] == "Leaf")
        expect("SetLayer", leaf.layer == 5)
        expect("Root", SceneObjectUtils.Root(leaf) == root)
        expect("RecurisiveFindTransformChild",
               SceneObjectUtils.RecurisiveFindTransformChild(root.transform, "Leaf") == leaf.transform)
        expect("getGameObject", SceneObjectUtils.getGameObject(root.transform, "Child/Leaf") == leaf)
        expect("getGameObject of nil", SceneObjectUtils.getGameObject(nil, "Child") == nil)
    )"),
              "");
    // The locals of the first chunk ended with it, so this one looks the leaf up again by name.
    // DestroyImmediate takes effect within the chunk, with no frame run in between. It can't reset
    // the script's own variables, which is why kept and cam are tested with luabind.IsNull.
    EXPECT_EQ(FailedChecks(R"(
        kept = GameObject.Find("Leaf")
        SceneObjectUtils.SetSafeActive(kept, false)
        SceneObjectUtils.SetSafeActive(nil, true)
        local cam = SceneObjectUtils.GetOrAddComponent(kept, "Camera")
        SceneObjectUtils.DestroyImmediate(kept)
        expect("the component went with its object", luabind.IsNull(cam))
        expect("the object is gone", luabind.IsNull(kept))
    )"),
              "");
}

TEST_F(SceneObjectUtilsLuaTest, BoxTestAndColours) {
    GameObject::Create("Cam")->AddComponent<engine::Camera>();
    // The left box is centred 50 units to the side at a depth of 10, about 79 degrees off the
    // viewing axis, while the near one lies on it. The alpha of 0.5 is exact in binary, so the
    // script can compare it with == without a tolerance.
    EXPECT_EQ(FailedChecks(R"(
        local cam = GameObject.Find("Cam"):GetComponent("Camera")
        local near = Bounds.New(Vector3.New(0, 0, 10), Vector3.New(1, 1, 1))
        local left = Bounds.New(Vector3.New(-50, 0, 10), Vector3.New(1, 1, 1))
        local c = SceneObjectUtils.SetAlpha(Color.New(1, 0, 0, 1), 0.5)
        expect("a box in view", SceneObjectUtils.CheckBoundIsInCamera(near, cam))
        expect("a box out of view", not SceneObjectUtils.CheckBoundIsInCamera(left, cam))
        expect("SetAlpha", c.r == 1 and c.a == 0.5)
    )"),
              "");
}

TEST_F(SceneObjectUtilsLuaTest, CommonToolFromScripts) {
    // SafeCombineUrl puts exactly one slash between its parts, so the two leading slashes of
    // "//b/c" shrink to one. With a nil base the second part comes back unchanged, and nil for
    // both gives nil.
    EXPECT_EQ(FailedChecks(R"(
        expect("New", CommonTool.New() ~= nil)
        expect("ComputeMD5", CommonTool.ComputeMD5("") == "d41d8cd98f00b204e9800998ecf8427e")
        expect("SafeCombineUrl", CommonTool.SafeCombineUrl("root/a", "//b/c") == "root/a/b/c")
        expect("SafeCombineUrl without a base", CommonTool.SafeCombineUrl(nil, "x") == "x")
        expect("SafeCombineUrl of nothing", CommonTool.SafeCombineUrl(nil, nil) == nil)
        expect("LoadFirstPkgAssetFromJson", CommonTool.LoadFirstPkgAssetFromJson() == nil)
    )"),
              "");
}

TEST_F(SceneObjectUtilsLuaTest, CameraMgrFromScripts) {
    int events = 0;
    // The listener has to be in place before the script calls InitMgr, or the event would go
    // uncounted. It captures the counter by reference, so the total can be read after the script
    // has finished.
    rpg::EventMgr::AddEventListener(
        rpg::ECoreEventType::EID_CameraMgrInited,
        rpg::EventMgr::CoreEventDelegate<int>([&](const rpg::CoreEvent<int>&) { ++events; }));
    GameObject::Create("UICamera")->AddComponent<engine::Camera>();
    GameObject::Create("Main")->AddComponent<engine::Camera>();
    // The script assigns mainCamera itself but never UICamera, which the manager must have picked
    // up on its own from the object created above.
    EXPECT_EQ(FailedChecks(R"(
        local mgr = CameraMgr.Instance
        mgr:InitMgr()
        mgr:InitMgr()
        mgr.mainCamera = GameObject.Find("Main"):GetComponent("Camera")
        expect("UI camera", mgr.UICamera.gameObject.name == "UICamera")
        expect("main camera", mgr.mainCamera.gameObject.name == "Main")
        expect("one instance", CameraMgr.Instance == mgr and CameraMgr.HasInstance())
    )"),
              "");
    // InitMgr ran twice, but the second call must not announce the manager again.
    EXPECT_EQ(events, 1);
}

} // namespace

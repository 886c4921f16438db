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
    EXPECT_TRUE(Check(R"(
        local root = GameObject.Create("Root")
        local child = GameObject.Create("Child")
        child.transform.parent = root.transform
        local leaf = GameObject.Create("Leaf")
        SceneObjectUtils.SetParentNormalize(leaf, child.transform)
        SceneObjectUtils.SetLayer(root, "UI")
        local names = SceneObjectUtils.GetParentPathEX(leaf.transform, {"x"}, root.transform)
        return SceneObjectUtils.GetParentPath(leaf.transform, root.transform) == "Child/Leaf"
           and #names == 3 and names[2] == "Leaf"
           and leaf.layer == 5
           and SceneObjectUtils.Root(leaf) == root
           and SceneObjectUtils.RecurisiveFindTransformChild(root.transform, "Leaf") == leaf.transform
           and SceneObjectUtils.getGameObject(root.transform, "Child/Leaf") == leaf
           and SceneObjectUtils.getGameObject(nil, "Child") == nil
    )"));
    EXPECT_TRUE(Check(R"(
        kept = GameObject.Find("Leaf")
        SceneObjectUtils.SetSafeActive(kept, false)
        SceneObjectUtils.SetSafeActive(nil, true)
        local cam = SceneObjectUtils.GetOrAddComponent(kept, "Camera")
        SceneObjectUtils.DestroyImmediate(kept)
        return luabind.IsNull(cam) and luabind.IsNull(kept)
    )"));
}

TEST_F(SceneObjectUtilsLuaTest, BoxTestAndColours) {
    GameObject::Create("Cam")->AddComponent<engine::Camera>();
    EXPECT_TRUE(Check(R"(
        local cam = GameObject.Find("Cam"):GetComponent("Camera")
        local near = Bounds.New(Vector3.New(0, 0, 10), Vector3.New(1, 1, 1))
        local left = Bounds.New(Vector3.New(-50, 0, 10), Vector3.New(1, 1, 1))
        local c = SceneObjectUtils.SetAlpha(Color.New(1, 0, 0, 1), 0.5)
        return SceneObjectUtils.CheckBoundIsInCamera(near, cam)
           and not SceneObjectUtils.CheckBoundIsInCamera(left, cam)
           and c.r == 1 and c.a == 0.5
    )"));
}

TEST_F(SceneObjectUtilsLuaTest, CommonToolFromScripts) {
    EXPECT_TRUE(Check(R"(
        local tool = CommonTool.New()
        return tool ~= nil
           and CommonTool.ComputeMD5("") == "d41d8cd98f00b204e9800998ecf8427e"
           and CommonTool.SafeCombineUrl("root/a", "//b/c") == "root/a/b/c"
           and CommonTool.SafeCombineUrl(nil, "x") == "x"
           and CommonTool.SafeCombineUrl(nil, nil) == nil
           and CommonTool.LoadFirstPkgAssetFromJson() == nil
    )"));
}

TEST_F(SceneObjectUtilsLuaTest, CameraMgrFromScripts) {
    int events = 0;
    rpg::EventMgr::AddEventListener(
        rpg::ECoreEventType::EID_CameraMgrInited,
        rpg::EventMgr::CoreEventDelegate<int>([&](const rpg::CoreEvent<int>&) { ++events; }));
    GameObject::Create("UICamera")->AddComponent<engine::Camera>();
    GameObject::Create("Main")->AddComponent<engine::Camera>();
    EXPECT_TRUE(Check(R"(
        local mgr = CameraMgr.Instance
        mgr:InitMgr()
        mgr:InitMgr()
        mgr.mainCamera = GameObject.Find("Main"):GetComponent("Camera")
        return mgr.UICamera.gameObject.name == "UICamera" and mgr.mainCamera.gameObject.name == "Main"
           and CameraMgr.Instance == mgr and CameraMgr.HasInstance()
    )"));
    EXPECT_EQ(events, 1);
}

} // namespace

/*
 * Checks a set of stateless-looking helpers against small scenes: id formulas, sorting, layers,
 * child objects, waiting, sound, shaders and coordinate conversion. Tests build objects through
 * the engine, call one helper and read the changed objects back. Some helpers depend on what else
 * is in the scene, such as a main camera, an audio listener or the initialised camera manager.
 * Those tests first call the helper without it, then add it and call again, so the order of the
 * blocks is part of the test.
 */
#include "foundation/CameraMgr.h"
#include "foundation/CommonUtil.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/FoundationTest.h"

#include <limits>

namespace {

using engine::GameObject;
using rpg::CommonUtil;

// Passes false so that the child keeps its local pose and not its world pose.
GameObject* Child(GameObject* parent, const char* name, int layer) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->set_layer(layer);
    return go;
}

using CommonUtilTest = rpgtest::FoundationTest;

TEST_F(CommonUtilTest, IdFormulasWrapIn32Bits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The last argument counts tens and the third counts ones: 4 × 10 + 3 = 43. In the next case 2
    // × 10^7 + 3 × 10^5 + 5 × 10 + 4 gives 20300054.
    EXPECT_EQ(CommonUtil::CalcNpcUniqueId(0, 0, 3, 4), 43);
    EXPECT_EQ(CommonUtil::CalcNpcUniqueId(2, 3, 4, 5), 20300054);
    EXPECT_EQ(CommonUtil::CalcPointUniqueId(0, 0, 3), 3);
    // 12 × 10^6 + 3 × 10^4 + 4.
    EXPECT_EQ(CommonUtil::CalcPointUniqueId(12, 3, 4), 12030004);
    EXPECT_EQ(CommonUtil::CalcSummonNpcUniqueId(0, 7), 7);
    // The first argument is multiplied by 100000 and keeps its sign: -200000 + 7.
    EXPECT_EQ(CommonUtil::CalcSummonNpcUniqueId(-2, 7), -199993);
    // 300 × 10^7 is past 2^31: the 32-bit result, widened.
    EXPECT_EQ(CommonUtil::CalcNpcUniqueId(300, 0, 0, 0), static_cast<std::int64_t>(3000000000LL - 4294967296LL));
    EXPECT_LT(CommonUtil::CalcNpcUniqueId(300, 0, 0, 0), 0);
    // 100000 + 2147483647 = 2147583647 is past the range; less 2^32 it is -2147383649.
    EXPECT_EQ(CommonUtil::CalcSummonNpcUniqueId(1, static_cast<int>(kMax)), -2147383649);
}

TEST_F(CommonUtilTest, SortListIsStableAndCallsTheEarlierElementFirst) {
    struct Item {
        int value;
        char tag;
    };
    std::vector<Item> list{{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {0, 'f'}};
    bool earlierFirst = true;
    CommonUtil::SortList(list, [&](const Item& x, const Item& y) {
        // Comparing addresses works because the sort passes references to elements in the list
        // itself. A sort that handed over copies would fail this check.
        earlierFirst = earlierFirst && (&x < &y);
        return x.value - y.value;
    });
    std::string order;
    for (const Item& item : list) {
        order += item.tag;
    }
    // Equal values keep their order: b before d for 1, and a before e for 3.
    EXPECT_EQ(order, "fbdcae");
    EXPECT_TRUE(earlierFirst);
    std::vector<int> empty;
    CommonUtil::SortList(empty, [](int x, int y) { return x - y; });
}

// Root(1) ─ A(2) ─ A1(1)
//         └ B(4) ─ B1(1)
TEST_F(CommonUtilTest, LayersOverTrees) {
    GameObject* root = GameObject::Create("Root");
    root->set_layer(1);
    GameObject* a = Child(root, "A", 2);
    GameObject* a1 = Child(a, "A1", 1);
    GameObject* b = Child(root, "B", 4);
    GameObject* b1 = Child(b, "B1", 1);
    const auto layers = [&] {
        return std::vector<int>{root->layer(), a->layer(), a1->layer(), b->layer(), b1->layer()};
    };

    // Only objects on layer 1 change, but the walk goes on below those that do not match: A and B
    // keep their layers while A1 and B1 move to 7.
    CommonUtil::SetGameObjectLayerFrom(root, 1, 7);
    EXPECT_EQ(layers(), (std::vector<int>{7, 2, 7, 4, 7}));

    // The last argument is a bit mask of layers to leave alone. An excepted object also shields
    // everything below it, so with the root on layer 7 nothing changes.
    CommonUtil::SetGameObjectLayerExcept(root->transform(), 9, 1 << 7);
    EXPECT_EQ(layers(), (std::vector<int>{7, 2, 7, 4, 7})) << "the root's own layer is excepted";
    CommonUtil::SetGameObjectLayerExcept(root->transform(), 9, 1 << 2);
    EXPECT_EQ(layers(), (std::vector<int>{9, 2, 7, 9, 9})) << "A and its subtree are skipped";
    // An empty mask excepts nothing, so the whole tree changes.
    CommonUtil::SetGameObjectLayerExcept(root->transform(), 3, 0);
    EXPECT_EQ(layers(), (std::vector<int>{3, 3, 3, 3, 3}));

    CommonUtil::SetGameObjectLayer(root, "UI");
    EXPECT_EQ(layers(), std::vector<int>(5, engine::LayerMask::NameToLayer("UI")));
    CommonUtil::SetGameObjectLayerFrom(root, "UI", "Hide");
    EXPECT_EQ(b1->layer(), engine::LayerMask::NameToLayer("Hide"));
    // A null object has to be accepted without effect.
    CommonUtil::SetGameObjectLayer(static_cast<GameObject*>(nullptr), 3);
}

TEST_F(CommonUtilTest, AddChildResetsThePoseAndTakesTheParentsLayer) {
    GameObject* parent = GameObject::Create("Parent");
    // The parent stands away from the origin, so a local position of zero and a world position of
    // zero cannot be confused.
    parent->transform()->set_position({10, 0, 0});
    parent->set_layer(5);
    GameObject* templ = GameObject::Create("Fx");
    templ->transform()->set_position({1, 2, 3});
    templ->transform()->set_localScale({3, 3, 3});

    GameObject* copy = CommonUtil::AddChild(parent, templ, true, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, templ);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(copy->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(templ->transform()->parent(), nullptr);

    // Without copying, the template itself becomes the child, so this call comes after the checks
    // that need it parentless.
    GameObject* moved = CommonUtil::AddChild(parent, templ, false, false);
    EXPECT_EQ(moved, templ);
    EXPECT_EQ(moved->transform()->position(), engine::Vector3(1, 2, 3)) << "keeps its world position";
    // With no parent the template comes back as it is, even though a copy was asked for.
    EXPECT_EQ(CommonUtil::AddChild(nullptr, templ, true, false), templ);
}

TEST_F(CommonUtilTest, WaitForUnscaleTimeCountsRealFrameTime) {
    // The wait runs as a nested coroutine, and the frame in which the outer one goes on is
    // recorded; -1 means it is still waiting.
    struct Waiter : engine::Component {
        int ended = -1;
        float wait = 0.0f;
        engine::Routine Body() {
            co_yield engine::Coroutine(StartCoroutine(CommonUtil::WaitForUnscaleTime(wait)));
            ended = engine::Time::frameCount();
        }
    };
    // Scaled time stands still, so a wait that counted it would never end.
    engine::Time::set_timeScale(0.0f);
    auto* waiter = GameObject::Create("W")->AddComponent<Waiter>();
    waiter->wait = 0.25f;
    waiter->StartCoroutine(waiter->Body());
    const int start = engine::Time::frameCount();
    // Two frames make 0.2 s, short of the 0.25 s asked for.
    RunFrames(2, 0.1f);
    EXPECT_EQ(waiter->ended, -1);
    RunFrames(2, 0.1f);
    EXPECT_EQ(waiter->ended, start + 3) << "0.3 s of real time reached on the third frame";
}

TEST_F(CommonUtilTest, PlaySoundFindsOrMakesAListener) {
    engine::AudioClip* clip = engine::AudioClip::Create("click", 0.5f);
    EXPECT_EQ(CommonUtil::PlaySound(clip), nullptr) << "no listener and no camera";
    EXPECT_EQ(CommonUtil::PlaySound(nullptr), nullptr);

    GameObject* cam = GameObject::Create("Main");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    EXPECT_EQ(CommonUtil::PlaySound(clip, 0.01f), nullptr) << "too quiet to play";
    // The volume is checked before a listener is made, so a sound too quiet to play leaves the
    // camera as it was.
    EXPECT_EQ(cam->GetComponent<engine::AudioListener>(), nullptr);

    // No listener exists yet, so one is added to the main camera, and the source goes on the same
    // object.
    engine::AudioSource* source = CommonUtil::PlaySound(clip, 0.5f, 1.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject(), cam);
    EXPECT_NE(cam->GetComponent<engine::AudioListener>(), nullptr);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    ASSERT_EQ(source->plays().size(), 1u);
    EXPECT_TRUE(source->plays()[0].oneShot);
    EXPECT_FLOAT_EQ(source->plays()[0].volume, 0.5f);
    EXPECT_EQ(CommonUtil::PlaySound(clip), source) << "the same listener and source again";

    // The remembered listener went inactive: another active one is taken.
    GameObject* other = GameObject::Create("Ears");
    other->AddComponent<engine::AudioListener>();
    cam->SetActive(false);
    engine::AudioSource* second = CommonUtil::PlaySound(clip);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject(), other);
}

TEST_F(CommonUtilTest, ProfessionNames) {
    // Numbers outside 0 to 5, on either side, give an empty name.
    const std::pair<int, const char*> cases[] = {{0, "初心者"}, {1, "剑士"}, {2, "盗贼"}, {3, "猎人"},
                                                 {4, "法师"},   {5, "手持"}, {6, ""},     {-1, ""}};
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(CommonUtil::GetProfessionName(type), name) << type;
    }
}

TEST_F(CommonUtilTest, RefreshModelRebindsShadersChildrenFirst) {
    engine::Shader* unlit = engine::Shader::Create("Mobile/Unlit (Supports Lightmap)");
    GameObject* model = GameObject::Create("Model");
    GameObject* part = GameObject::Create("Part");
    part->transform()->SetParent(model->transform(), false);
    auto* renderer = part->AddComponent<engine::SkinnedMeshRenderer>();
    // The material names a shader that has not been created yet, so the first refresh looks it up
    // in vain.
    auto* material = static_cast<engine::Material*>(engine::internal::MakeAssetRecord(
        engine::AssetKind::Material, "Assets/Content/Fx/body.mat", R"({"shader": "Hero/Body"})"));
    renderer->set_sharedMaterial(material);

    CommonUtil::RefreshModel(model->transform(), false);
    EXPECT_EQ(material->shader(), nullptr) << "a shader that does not exist is not assigned";
    engine::Shader* body = engine::Shader::Create("Hero/Body");
    // With false, the material gets the shader of its own name; with true, it gets the unlit one,
    // whatever its own name is.
    CommonUtil::RefreshModel(model->transform(), false);
    EXPECT_EQ(material->shader(), body);

    CommonUtil::RefreshModel(model->transform(), true);
    EXPECT_EQ(material->shader(), unlit);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[ refreshModel ]r:Part, m:body, old shader:Hero/Body, "
                                                  "shader:Mobile/Unlit (Supports Lightmap)."));
}

TEST_F(CommonUtilTest, ConvertPosToUIPosGoesThroughBothCameras) {
    engine::Screen::SetSize(200, 100);
    const engine::Vector3 world{1, 2, 3};
    EXPECT_EQ(CommonUtil::ConvertPosToUIPos(world), world) << "no main camera";

    GameObject* main = GameObject::Create("Main");
    main->set_tag("MainCamera");
    main->transform()->set_position({0, 0, -10});
    engine::Camera* mainCamera = main->AddComponent<engine::Camera>();
    GameObject* ui = GameObject::Create("UICamera");
    // The UI camera is moved sideways, so a conversion that used only one camera would give a
    // visibly different point.
    ui->transform()->set_position({100, 0, 0});
    auto* uiCamera = ui->AddComponent<engine::Camera>();
    uiCamera->orthographic = true;
    rpg::CameraMgr::Instance()->InitMgr();

    const engine::Vector3 screen = mainCamera->WorldToScreenPoint(world);
    const engine::Vector3 uiPos = CommonUtil::ConvertPosToUIPos(world);
    // The result is projected back through the UI camera and must land on the same pixel, which
    // avoids working out its world coordinates by hand. The tolerance allows for rounding over two
    // float projections.
    const engine::Vector3 back = uiCamera->WorldToScreenPoint(uiPos);
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
    // The UI camera stands at z 0, so the depth carried over from the main camera shows up
    // directly as z.
    EXPECT_NEAR(uiPos.z, screen.z, 1e-3f);
}

} // namespace

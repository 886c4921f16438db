/*
 * Checks that the camera manager finds an active object named UICamera, takes its camera and
 * announces this once. The fixture listens for the event and collects its payloads, so a test can
 * tell from the list whether and how often initialisation succeeded. A failed attempt must leave
 * the manager ready for another one.
 */
#include "foundation/CameraMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/fixtures/FoundationTest.h"

namespace {

using engine::GameObject;
using rpg::CameraMgr;

class CameraMgrTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The listener is added before a test calls InitMgr, or the single event would be missed.
        rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_CameraMgrInited,
                                        rpg::EventMgr::CoreEventDelegate<int>(
                                            [this](const rpg::CoreEvent<int>& e) { payloads.push_back(e.Data()); }));
    }

    std::vector<int> payloads;
};

TEST_F(CameraMgrTest, InitialisesOnceWithTheActiveUICamera) {
    GameObject* go = GameObject::Create("UICamera");
    auto* camera = go->AddComponent<engine::Camera>();
    CameraMgr* mgr = CameraMgr::Instance();
    mgr->InitMgr();
    mgr->InitMgr();
    EXPECT_EQ(payloads, std::vector<int>{1}) << "one event 17, with 1";
    EXPECT_TRUE(mgr->bInited);
    EXPECT_EQ(mgr->UICamera(), camera);
    EXPECT_EQ(mgr->UICameraGo, go);
    EXPECT_TRUE(go->survivesSceneLoads());
}

TEST_F(CameraMgrTest, WithoutAnActiveUICameraItLogsAndStaysUninitialised) {
    GameObject* go = GameObject::Create("UICamera");
    go->SetActive(false);
    go->AddComponent<engine::Camera>();
    // With the other object inactive, this one is the only active match by name, so the failure
    // comes from its lacking a camera.
    GameObject* bare = GameObject::Create("UICamera"); // active, but no camera on it
    CameraMgr* mgr = CameraMgr::Instance();
    mgr->InitMgr();
    EXPECT_TRUE(payloads.empty());
    EXPECT_FALSE(mgr->bInited);
    EXPECT_EQ(mgr->UICamera(), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "UICamera"));

    // A later call, once the camera is there, succeeds.
    go->SetActive(true);
    // The bare object is removed so that the name leads only to the object with the camera.
    engine::Object::DestroyImmediate(bare);
    mgr->InitMgr();
    EXPECT_EQ(payloads, std::vector<int>{1});
    EXPECT_TRUE(mgr->bInited);
}

} // namespace

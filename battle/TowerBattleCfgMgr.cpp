/*
 * Reads the versus battle fields and the teams' born layout from one XML text, hands out a random
 * field, and writes both kinds of record back. ReadCfg sorts the root's children by tag: each
 * BattleField becomes a new record in the list, while TeamBorn goes into one shared record. For
 * saving, a field first refreshes itself from its scene component if it has one. The born layout
 * can be written from the plain record or from its component, and both use WriteBornLayout.
 */
#include "battle/TowerBattleCfgMgr.h"

#include "battle/BattleXml.h"
#include "battle/TowerBattleInfoPoint.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

#include <cstring>
#include <string>

namespace rpg {

namespace {

// "p0" .. "p5".
std::string SlotName(std::size_t slot) {
    // Slots count from 0 here, while the children of a SpawnPoint group count from p1.
    return "p" + std::to_string(slot);
}

// Shared by the record and the component so that both write the attribute names
// TowerTeamBornInfo::LoadCfgXml reads. An attribute added here needs its counterpart there.
void WriteBornLayout(pugi::xml_node& element, engine::Vector3 camPos, engine::Vector3 camRot, float fov,
                     engine::Vector3 forward, const std::array<engine::Vector3, TowerTeamBornInfo::kSlotCount>& slots) {
    internal::WriteAttribute(element, "camPos", camPos);
    internal::WriteAttribute(element, "camRot", camRot);
    internal::WriteAttribute(element, "camFov", fov);
    internal::WriteAttribute(element, "forward", forward);
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        internal::WriteAttribute(element, SlotName(slot).c_str(), slots[slot]);
    }
}

} // namespace

// --- TowerBattleInfo ---

TowerBattleInfoPoint* TowerBattleInfo::Point() const noexcept {
    return mPoint.get();
}

void TowerBattleInfo::set_Point(TowerBattleInfoPoint* value) noexcept {
    mPoint = value;
}

void TowerBattleInfo::LoadCfgXml(const pugi::xml_node& fieldNode) {
    // A null element leaves the whole record as it was, including a camera list that was never
    // set.
    if (!fieldNode) {
        return;
    }
    spawnDist = internal::FloatAttribute(fieldNode, "spawnDist");
    battleDist = internal::FloatAttribute(fieldNode, "battleDist");
    fieldPos = internal::VectorAttribute(fieldNode, "battlePos");
    fieldRot = internal::VectorAttribute(fieldNode, "battleRot");
    fieldForward = internal::VectorAttribute(fieldNode, "battleForward");
    // A field without children gets an empty camera path.
    mCamCfgList.emplace();
    for (const pugi::xml_node child : fieldNode.children()) {
        // Children with other tags are ignored, so they are also gone once the field is written
        // again.
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "CamCfg") != 0) {
            continue;
        }
        MapCameraConfig camera;
        camera.LoadCfgXml(child);
        // The list was renewed above, so a second load replaces the cameras. They keep the order
        // of the text.
        mCamCfgList->push_back(camera);
    }
}

pugi::xml_node TowerBattleInfo::SaveCfgToXml(pugi::xml_node parent) {
    if (TowerBattleInfoPoint* point = Point()) {
        // Has to come before the attributes are written, since it overwrites the fields they are
        // taken from.
        SaveCfg(point);
    }
    pugi::xml_node element = parent.append_child("BattleField");
    internal::WriteAttribute(element, "spawnDist", spawnDist);
    internal::WriteAttribute(element, "battleDist", battleDist);
    internal::WriteAttribute(element, "battlePos", fieldPos);
    internal::WriteAttribute(element, "battleRot", fieldRot);
    internal::WriteAttribute(element, "battleForward", fieldForward);
    // A list that was never set and an empty one are written alike, with no CamCfg. Reading the
    // text back gives an empty list in both cases.
    if (mCamCfgList) {
        for (const MapCameraConfig& camera : *mCamCfgList) {
            camera.SaveCfgToXml(element);
        }
    }
    return element;
}

void TowerBattleInfo::SaveCfg(TowerBattleInfoPoint* point) {
    // Null is remembered too. It ends the link, so later saves write the values the record already
    // holds.
    mPoint = point;
    if (point == nullptr) {
        return;
    }
    const engine::Transform* transform = point->transform();
    fieldPos = transform->position();
    fieldRot = transform->eulerAngles();
    // The direction is stored beside the rotation and read from the same transform, so the two
    // agree at the moment of saving. Code that changes fieldRot by hand has to set fieldForward as
    // well.
    fieldForward = transform->forward();
    spawnDist = point->spawnDist;
    battleDist = point->battleDist;
    mCamCfgList = point->CamCfgList;
}

// --- TowerTeamBornInfo ---

void TowerTeamBornInfo::LoadCfgXml(const pugi::xml_node& bornNode) {
    if (!bornNode) {
        return;
    }
    for (std::size_t slot = 0; slot < bornPosList.size(); ++slot) {
        // Each of the six slots is assigned, whatever the record held before, so a second layout
        // overwrites the first slot by slot.
        bornPosList[slot] = internal::VectorAttribute(bornNode, SlotName(slot).c_str());
    }
    camPos = internal::VectorAttribute(bornNode, "camPos");
    camRot = internal::VectorAttribute(bornNode, "camRot");
    forward = internal::VectorAttribute(bornNode, "forward");
    fov = internal::FloatAttribute(bornNode, "camFov");
}

pugi::xml_node TowerTeamBornInfo::SaveCfgToXml(pugi::xml_node parent) const {
    pugi::xml_node element = parent.append_child("TeamBorn");
    WriteBornLayout(element, camPos, camRot, fov, forward, bornPosList);
    return element;
}

// --- TowerTeamBornInfoPoint ---

pugi::xml_node TowerTeamBornInfoPoint::SaveCfgToXml(pugi::xml_node parent) {
    // Brings the component's list to exactly six entries, so the indexing below stays in range.
    // Entries past the sixth are dropped.
    bornPosList.resize(kSlotCount);
    std::array<engine::Vector3, kSlotCount> slots{};
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        // A child that is present overrides the stored position and updates the component's own
        // list. A slot without a child keeps the position stored earlier.
        if (const engine::Transform* child = transform()->Find(SlotName(slot))) {
            bornPosList[slot] = child->position();
        }
        slots[slot] = bornPosList[slot];
    }
    pugi::xml_node element = parent.append_child("TeamBorn");
    WriteBornLayout(element, camPos, camRot, fov, forward, slots);
    return element;
}

// --- TowerBattleCfgMgr ---

void TowerBattleCfgMgr::Init() {
    Singleton::Init();
    ReadCfg();
}

void TowerBattleCfgMgr::ReadCfg() {
    // Fields go before the text is looked up, so a failed reading leaves none. A field handed out
    // earlier lives on through its shared_ptr.
    mTowerBattlenfoDic.clear();
    // A missing manager and a missing text both give null and end in the same log entry.
    const std::string* text = ConfigMgr::HasInstance() ? ConfigMgr::Instance().GetXmlCfg(kCfgName) : nullptr;
    if (text == nullptr) {
        DebugHelper::LogError("TowerBattleCfg 文件不存在");
        return;
    }
    pugi::xml_document document;
    const pugi::xml_node root = internal::ParseXmlRoot(document, *text, kRootTag, kCfgName);
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "BattleField") == 0) {
            auto field = std::make_shared<TowerBattleInfo>();
            field->LoadCfgXml(child);
            mTowerBattlenfoDic.push_back(std::move(field));
        } else if (std::strcmp(child.name(), "TeamBorn") == 0) {
            // A second layout is read into the same record.
            if (!teamBornInfo) {
                teamBornInfo = std::make_shared<TowerTeamBornInfo>();
            }
            // The record is changed in place, so whoever kept the pointer from TeamBornData sees
            // the new values after another ReadCfg.
            teamBornInfo->LoadCfgXml(child);
        }
    }
}

std::shared_ptr<TowerBattleInfo> TowerBattleCfgMgr::GetTowerBattleInfo() const {
    // This check has to precede the draw, because an empty list has no valid index to return.
    if (mTowerBattlenfoDic.empty()) {
        return nullptr;
    }
    // Relies on the integer Range leaving out its upper bound: three fields give an index from 0
    // to 2. The caller receives the shared record itself, so a change made to it shows in later
    // draws too.
    const int index = engine::Random::Range(0, static_cast<int>(mTowerBattlenfoDic.size()));
    return mTowerBattlenfoDic[static_cast<std::size_t>(index)];
}

} // namespace rpg

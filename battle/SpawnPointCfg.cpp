/*
 * Moves spawn-point groups between XML text, memory and the SpawnPoint component.
 * ReadSpawnPointFile makes one record for each element under the root and LoadCfgXml fills it. In
 * the other direction SaveCfg copies a component into the record and remembers it, and
 * SaveCfgToXml refreshes from that component before writing. The two directions share attribute
 * names, so a name changed in a reader has to change in its writer too.
 */
#include "battle/SpawnPointCfg.h"

#include "battle/BattleXml.h"
#include "battle/SpawnPoint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cstring>

namespace rpg {

namespace {

using internal::FloatAttribute;
using internal::WriteAttribute;

engine::Vector3 ReadTriple(const pugi::xml_node& node, const char* x, const char* y, const char* z) {
    return {FloatAttribute(node, x), FloatAttribute(node, y), FloatAttribute(node, z)};
}

void WriteTriple(pugi::xml_node& node, const char* x, const char* y, const char* z, engine::Vector3 value) {
    WriteAttribute(node, x, value.x);
    WriteAttribute(node, y, value.y);
    WriteAttribute(node, z, value.z);
}

engine::Vector3 ReadPos(const pugi::xml_node& node) {
    return ReadTriple(node, "px", "py", "pz");
}

engine::Vector3 ReadRot(const pugi::xml_node& node) {
    return ReadTriple(node, "rx", "ry", "rz");
}

// Writes the names that ReadPos and ReadRot look up; points, transfer, camera and the group itself
// all use this form.
void WritePose(pugi::xml_node& node, engine::Vector3 pos, engine::Vector3 rot) {
    WriteTriple(node, "px", "py", "pz", pos);
    WriteTriple(node, "rx", "ry", "rz", rot);
}

} // namespace

std::vector<std::shared_ptr<SpawnPointCfg>> SpawnPointCfg::ReadSpawnPointFile(std::string_view text,
                                                                              std::string_view textName) {
    std::vector<std::shared_ptr<SpawnPointCfg>> groups;
    pugi::xml_document document;
    // The nodes are handles into document, so document has to outlive the loop. When parsing fails
    // the root has no children to visit and the result is an empty list.
    const pugi::xml_node root = internal::ParseXmlRoot(document, text, kRootTag, textName);
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        auto group = std::make_shared<SpawnPointCfg>();
        // An element without child elements still adds a group here. It keeps the member defaults,
        // such as type Monster and spacings of 2, and has no points, so SaveCfgToXml would write
        // nothing for it.
        group->LoadCfgXml(child);
        groups.push_back(std::move(group));
    }
    return groups;
}

SpawnPoint* SpawnPointCfg::CurrentSpawnPoint() const noexcept {
    return mCurrentSpawnPoint.get();
}

void SpawnPointCfg::set_CurrentSpawnPoint(SpawnPoint* value) noexcept {
    mCurrentSpawnPoint = value;
}

void SpawnPointCfg::LoadCfgXml(const pugi::xml_node& spNode) {
    // Points go first, even when the early return below leaves the other fields alone. Reading
    // into a used record therefore replaces its points instead of adding to them.
    mPointList.clear();
    // A group element without children is not read at all: the group keeps what it has.
    if (!spNode || !internal::HasElementChild(spNode)) {
        return;
    }
    mType = internal::IntAttribute(spNode, "type");
    mPos = ReadPos(spNode);
    mRot = ReadRot(spNode);
    mActorDist = FloatAttribute(spNode, "actorReadyDist");
    mHorSpace = FloatAttribute(spNode, "hSpace");
    mVerSpace = FloatAttribute(spNode, "vSpace");
    for (const pugi::xml_node child : spNode.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // The tag test is case-sensitive, and an element that matches neither name is taken as a
        // point. A new kind of child element needs its own branch here, or it would turn into a
        // point.
        if (std::strcmp(child.name(), "Transfer") == 0) {
            mTransferPos = ReadPos(child);
            mTransferRot = ReadRot(child);
        } else if (std::strcmp(child.name(), "Camera") == 0) {
            mBossCamPos = ReadPos(child);
            mBossCamRot = ReadRot(child);
            mCamFar = FloatAttribute(child, "far");
        } else {
            MonsterSpawnLoc loc;
            loc.pos = ReadPos(child);
            loc.rot = ReadRot(child);
            loc.npcId = internal::IntAttribute(child, "npcId");
            mPointList.push_back(loc);
        }
    }
}

pugi::xml_node SpawnPointCfg::SaveCfgToXml(pugi::xml_node parent) {
    if (mPointList.empty()) {
        return {};
    }
    if (SpawnPoint* sp = CurrentSpawnPoint()) {
        // SavePoint has to run before SaveCfg, which copies spawnLocs and the transfer pose as
        // they stand. In the reverse order, children moved since the last save would be written at
        // their old places.
        sp->SavePoint();
        SaveCfg(sp);
    }
    pugi::xml_node element = parent.append_child("SpawnPoint");
    WriteAttribute(element, "type", mType);
    WritePose(element, mPos, mRot);
    WriteAttribute(element, "actorReadyDist", mActorDist);
    WriteAttribute(element, "hSpace", mHorSpace);
    WriteAttribute(element, "vSpace", mVerSpace);
    for (const MonsterSpawnLoc& loc : mPointList) {
        pugi::xml_node point = element.append_child("Point");
        WritePose(point, loc.pos, loc.rot);
        WriteAttribute(point, "npcId", loc.npcId);
    }
    // Other group types write neither element, so a transfer or camera pose held by such a record
    // is lost when it is saved and read back.
    if (mType == static_cast<std::int32_t>(SpawnPointType::Boss)) {
        pugi::xml_node transfer = element.append_child("Transfer");
        WritePose(transfer, mTransferPos, mTransferRot);
        pugi::xml_node camera = element.append_child("Camera");
        WritePose(camera, mBossCamPos, mBossCamRot);
        WriteAttribute(camera, "far", mCamFar);
    }
    return element;
}

void SpawnPointCfg::SaveCfg(SpawnPoint* sp) {
    // Null is stored as well: it detaches the record from its component, and the values copied
    // earlier stay.
    mCurrentSpawnPoint = sp;
    if (sp == nullptr) {
        return;
    }
    const engine::Transform* transform = sp->transform();
    mPos = transform->position();
    mRot = transform->eulerAngles();
    mType = sp->type;
    mTransferPos = sp->transferPos;
    mTransferRot = sp->transferRot;
    mActorDist = sp->fActorReadyDist;
    mHorSpace = sp->fHorSpace;
    mVerSpace = sp->fVerSpace;
    mBossCamPos = sp->camPos;
    mBossCamRot = sp->camRot;
    mCamFar = sp->camFar;
    // This is a copy, so later changes to the component's points reach the record at the next
    // SaveCfg.
    mPointList = sp->spawnLocs;
}

void SpawnPointCfg::AddPoint(engine::Vector3 pos, engine::Vector3 rot) {
    // The new point has NPC id 0, so no monster stands there until an id is set.
    mPointList.push_back(MonsterSpawnLoc{pos, rot, 0, 0});
}

void SpawnPointCfg::DeletePoint(const MonsterSpawnLoc& loc) {
    // The comparison includes npcInstanceId and exact floats. A copy of a point taken before its
    // instance id was set no longer matches, and the call then removes nothing.
    const auto found = std::find(mPointList.begin(), mPointList.end(), loc);
    if (found != mPointList.end()) {
        mPointList.erase(found);
    }
}

} // namespace rpg

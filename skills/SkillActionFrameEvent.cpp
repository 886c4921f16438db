/*
 * Keeps the parameters of a timeline event in one list that is searched from the front, so the
 * lookups and setters all work on the same slots. A slot carries a number and a text side by side,
 * and each setter touches just its own half. The attack description is built from the event on
 * demand and cached until Dispose drops it together with the parameters.
 */
#include "skills/SkillActionFrameEvent.h"

#include "skills/SkillActionAttackInfo.h"

#include <utility>

namespace rpg {

SkillActionFrameEvent::SkillActionFrameEvent(std::int32_t buffId) : skillid(buffId) {}

SkillActionFrameEvent::~SkillActionFrameEvent() = default;

const FrameEventParam* SkillActionFrameEvent::Find(std::string_view key) const {
    for (const FrameEventParam& param : paramerters) {
        if (param.name == key) {
            return &param;
        }
    }
    return nullptr;
}

FrameEventParam* SkillActionFrameEvent::Find(std::string_view key) {
    // as_const picks the const overload; without it this call would recurse without end. The
    // pointer leads into the vector, so it must not be kept across a push_back.
    return const_cast<FrameEventParam*>(std::as_const(*this).Find(key));
}

std::int32_t SkillActionFrameEvent::GetN(std::string_view key) const {
    if (key.empty()) {
        return GetN(std::size_t{0});
    }
    const FrameEventParam* param = Find(key);
    return param != nullptr ? param->nValue : 0;
}

std::int32_t SkillActionFrameEvent::GetN(std::size_t index) const {
    // The check covers the empty list too, and a negative int converts to a huge index and also
    // ends at 0.
    return index < paramerters.size() ? paramerters[index].nValue : 0;
}

std::string SkillActionFrameEvent::GetStr(std::string_view key) const {
    if (key.empty()) {
        return GetStr(std::size_t{0});
    }
    const FrameEventParam* param = Find(key);
    return param != nullptr ? param->sValue : std::string();
}

std::string SkillActionFrameEvent::GetStr(std::size_t index) const {
    return index < paramerters.size() ? paramerters[index].sValue : std::string();
}

void SkillActionFrameEvent::SetN(std::string_view key, std::int32_t value) {
    if (key.empty()) {
        return;
    }
    if (FrameEventParam* param = Find(key)) {
        // The slot's text stays as it was, so GetStr may still return the old value for this name.
        param->nValue = value;
        return;
    }
    FrameEventParam param;
    param.name = key;
    param.nValue = value;
    paramerters.push_back(std::move(param));
}

void SkillActionFrameEvent::SetStr(std::string_view key, std::string value) {
    if (key.empty()) {
        return;
    }
    if (FrameEventParam* param = Find(key)) {
        param->sValue = std::move(value);
        return;
    }
    FrameEventParam param;
    param.name = key;
    param.sValue = std::move(value);
    paramerters.push_back(std::move(param));
}

void SkillActionFrameEvent::AddParam(const FrameEventParam& param) {
    // Names are not compared here: a second parameter of the same name can be reached by index
    // only, since Find stops at the first.
    paramerters.push_back(param);
}

std::shared_ptr<SkillActionAttackInfo> SkillActionFrameEvent::CreateAttackInfo() {
    if (!attackInfo) {
        auto info = std::make_shared<SkillActionAttackInfo>();
        info->LoadFromFrameEvent(*this);
        // Stored only after loading, and not rebuilt when parameters change later.
        attackInfo = std::move(info);
    }
    return attackInfo;
}

int SkillActionFrameEvent::CompareTo(const SkillActionFrameEvent& other) const noexcept {
    // Comparing instead of subtracting cannot overflow. Events on the same frame tie, whatever
    // their types.
    if (other.initStartFrame < initStartFrame) {
        return 1;
    }
    if (other.initStartFrame > initStartFrame) {
        return -1;
    }
    return 0;
}

std::string SkillActionFrameEvent::ToString() const {
    std::string out = std::to_string(initStartFrame) + "," + std::to_string(eventType) + " : {";
    // The first parameter decides for the whole list. If its name and text are both "hit" and its
    // number is 0, the output holds just "hit" without a key.
    const bool named = !paramerters.empty() && !paramerters.front().name.empty() &&
                       paramerters.front().name != paramerters.front().sValue;
    for (std::size_t i = 0; i < paramerters.size(); ++i) {
        const FrameEventParam& param = paramerters[i];
        if (i > 0) {
            out += ',';
        }
        if (named) {
            out += '"' + param.name + "\":";
        }
        if (param.nValue != 0) {
            out += std::to_string(param.nValue);
        } else if (!param.sValue.empty()) {
            out += '"' + param.sValue + '"';
        }
    }
    out += '}';
    return out;
}

void SkillActionFrameEvent::Dispose() {
    if (mbDisposed) {
        return;
    }
    mbDisposed = true;
    if (attackInfo) {
        // Other holders may share the description, so it is disposed before this pointer to it is
        // let go.
        attackInfo->Dispose();
        attackInfo.reset();
    }
    paramerters.clear();
}

} // namespace rpg

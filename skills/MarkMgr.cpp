/*
 * Keeps a fighter's marks in one list, finds them by id and adds up their function values. Adding
 * layers creates the mark or reuses the listed one; the per-step update counts running marks down
 * and then drops the stopped ones.
 */
#include "skills/MarkMgr.h"

#include "fighter/Fighter.h"
#include "skills/Mark.h"

#include <utility>

namespace rpg {

// Time is counted in calls, not in deltaTime: a mark of 2 seconds starts at 60 frames and stops in
// the 60th update.
void MarkMgr::Update(float) {
    for (std::size_t i = mMarkList.size(); i-- > 0;) {
        if (i >= mMarkList.size()) {
            continue;
        }
        // The copied pointer keeps the mark alive through Stop even if the list changes meanwhile;
        // the index check above covers a list that has shrunk.
        const std::shared_ptr<Mark> mark = mMarkList[i];
        if (mark != nullptr && mark->bStarted) {
            --mark->mLeftFrame;
            if (mark->mLeftFrame <= 0) {
                mark->Stop();
            }
        }
    }
    for (std::size_t i = mMarkList.size(); i-- > 0;) {
        const std::shared_ptr<Mark>& mark = mMarkList[i];
        if (mark == nullptr || mark->Stopped()) {
            mMarkList.erase(mMarkList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void MarkMgr::Clear() {
    // The list is emptied before the first Stop, so code run by a Stop finds no marks here; the
    // local list keeps them alive.
    const MarkList marks = std::exchange(mMarkList, {});
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (*it != nullptr) {
            (*it)->Stop();
        }
    }
    mMarkList.clear();
}

void MarkMgr::Dispose() {
    Clear();
    mFighter = nullptr;
}

std::shared_ptr<Mark> MarkMgr::AddMark(std::int32_t markId, int layer) {
    // A stopped mark not yet swept out by Update is found too and gains the layers itself.
    std::shared_ptr<Mark> mark = GetMark(markId);
    if (mark == nullptr) {
        mark = std::make_shared<Mark>(markId);
        mMarkList.push_back(mark);
    }
    mark->AddLayer(mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr, layer);
    return mark;
}

void MarkMgr::ClearMark(std::int32_t markId, int layer) {
    if (const std::shared_ptr<Mark> mark = GetMark(markId)) {
        mark->DecLayer(layer);
    }
}

bool MarkMgr::HasMark(std::int32_t markId) const {
    const std::shared_ptr<Mark> mark = GetMark(markId);
    return mark != nullptr && !mark->Stopped();
}

bool MarkMgr::HasNLayerMark(std::int32_t markId, int layer) const {
    const std::shared_ptr<Mark> mark = GetMark(markId);
    return mark != nullptr && !mark->Stopped() && mark->Layer() >= layer;
}

float MarkMgr::GetFunValue(int funType) const {
    float sum = 0.0f;
    for (const std::shared_ptr<Mark>& mark : mMarkList) {
        if (mark != nullptr) {
            sum += mark->GetFunValue(funType);
        }
    }
    return sum;
}

float MarkMgr::GetFunPercent(int funType) const {
    float sum = 0.0f;
    for (const std::shared_ptr<Mark>& mark : mMarkList) {
        if (mark != nullptr) {
            sum += mark->GetFunPercent(funType);
        }
    }
    return sum;
}

std::shared_ptr<Mark> MarkMgr::GetMark(std::int32_t markId) const {
    for (const std::shared_ptr<Mark>& mark : mMarkList) {
        if (mark != nullptr && mark->Id() == markId) {
            return mark;
        }
    }
    return nullptr;
}

} // namespace rpg

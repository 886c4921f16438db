#include "skills/MarkMgr.h"

#include "skills/Mark.h"

#include <utility>

namespace rpg {

void MarkMgr::Update(float) {
    for (std::size_t i = mMarkList.size(); i-- > 0;) {
        if (i >= mMarkList.size()) {
            continue;
        }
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

std::shared_ptr<Mark> MarkMgr::GetMark(std::int32_t markId) const {
    for (const std::shared_ptr<Mark>& mark : mMarkList) {
        if (mark != nullptr && mark->Id() == markId) {
            return mark;
        }
    }
    return nullptr;
}

} // namespace rpg

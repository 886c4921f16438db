#include "app/StepDownloadHelper.h"

#include <algorithm>

namespace rpg {

bool StepDownloadHelper::IsDownloading(std::string_view abFileName) {
    const auto contains = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), abFileName) != list.end();
    };
    return contains(downloadingList) && !contains(downloadedList);
}

void StepDownloadHelper::ResortDownloadList(const std::vector<std::string>& priorityList) {
    // The download queue comes with the update subsystem; until then the list is only kept.
    validPriorityList = priorityList;
}

void StepDownloadHelper::ClearAllList() {
    validPriorityList.clear();
    downloadedList.clear();
    downloadingList.clear();
}

} // namespace rpg

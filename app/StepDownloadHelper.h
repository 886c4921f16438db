// Deferred downloads of a split package: which bundle files are still on their way.
// (The deferred run itself comes with the update subsystem; this holds its list state.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class StepDownloadHelper {
public:
    StepDownloadHelper() = delete;

    // Paths completed in the current deferred run.
    static inline std::vector<std::string> downloadedList;
    // Paths of every file of the current deferred run.
    static inline std::vector<std::string> downloadingList;
    // The paths last moved to the front of the download queue.
    static inline std::vector<std::string> validPriorityList;

    // True while the file belongs to the current run and has not completed. No side effect.
    [[nodiscard]] static bool IsDownloading(std::string_view abFileName);
    static void ClearAllList();
    // Moves these files to the head of the download queue and keeps them as the priority list.
    static void ResortDownloadList(const std::vector<std::string>& priorityList);
};

} // namespace rpg

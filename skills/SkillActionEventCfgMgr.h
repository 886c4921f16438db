// The reader of the skill and buff timelines: every XML text whose asset name contains "buff_",
// and the lookup of a buff's timeline by id, gender and job.
//
//     <FrameEvent>
//       <timeline id="10011" endFrame="20" gender="3" jobType="0">
//         <event startFrame="12" endFrame="0" type="46" affectBySing="false">
//           <param name="damagePercent" value="100" valueType="int"/>
//         </event>
//       </timeline>
//     </FrameEvent>
//
// Only element nodes count as children; the tags below the root are free.
#pragma once

#include "foundation/Singleton.h"
#include "skills/ActionEventData.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rpg {

class SkillActionEventCfgMgr : public Singleton<SkillActionEventCfgMgr> {
public:
    using Timeline = std::shared_ptr<const ActionEventData>;

    SkillActionEventCfgMgr() = default;

    // Reads the timelines.
    void Init() override;
    void UnInit() override;

    // Reads every "buff_" text of the configuration manager anew, in ascending asset name. A
    // text that cannot be read is logged as its name followed by " 加载有问题" and adds nothing.
    // Before the XML texts are in, it logs an error and leaves the reader unread, so that the
    // first lookup after they arrive reads them.
    void ReadEventCfg();
    // Adds the timelines of one text; false (and nothing added) for no text, malformed XML, a
    // root other than "FrameEvent", a root without children, or a timeline without a parsable
    // "id" or "endFrame".
    bool ReadBuffEventFile(std::string_view text);

    // The first timeline of the id with the gender's flag and the same job keys, else the first
    // of the id with the gender's flag, else the first of the id; null when none. Gender 1 asks
    // for the female flag, any other gender for the male flag.
    [[nodiscard]] Timeline GetActionEventData(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                              std::int32_t jobStage, std::int32_t jobBranch);

    void Clear();

    [[nodiscard]] const std::vector<Timeline>& BuffEvents() const noexcept { return mBuffEvents; }
    // Whether the texts have been read.
    [[nodiscard]] bool IsRead() const noexcept { return m_read; }

private:
    std::vector<Timeline> mBuffEvents;
    bool m_read = false;
};

} // namespace rpg

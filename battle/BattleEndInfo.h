// What a normal field's end hands to the battle manager's end report.
#pragma once

namespace rpg {

class BattleEndInfo {
public:
    BattleEndInfo() = default;

    [[nodiscard]] bool IsPlayRecord() const noexcept { return mIsPlayRecord; }
    void set_IsPlayRecord(bool value) noexcept { mIsPlayRecord = value; }

private:
    bool mIsPlayRecord = false;
};

} // namespace rpg

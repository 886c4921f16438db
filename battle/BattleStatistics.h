// The statistics of one battle: one entry per fighter of each side, pets apart, created when a
// fighter's casting state first asks at fighting start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rpg {

class Fighter;
class FighterStatistics;

// Made with its battle. Main thread only.
class BattleStatistics {
public:
    using StatisticsList = std::optional<std::vector<std::shared_ptr<FighterStatistics>>>;

    // Reads the support weights: global values 190 (buffs), 191 (heals) and 192 (SP).
    BattleStatistics();

    // Started, emptied, and beginning at the current battle frame.
    void Start();
    // No end frame; the four lists empty.
    void Clear();
    // When started: stopped, the end frame the length in frames since the start.
    void End();
    // The fighter's entry of its side (a pet's in the side's pet list), made when missing; none
    // without a fighter, before Start, or for a side other than friend (0) and enemy (1).
    std::shared_ptr<FighterStatistics> GetFighterStatistics(const std::shared_ptr<Fighter>& fighter);
    // The entry of that side's pet list whose actor id is petId, or none.
    [[nodiscard]] std::shared_ptr<FighterStatistics> GetPetStatistics(std::int64_t petId, int teamType) const;
    // Between Start and End: each side's damage, hurt and support shares (pets counted with
    // their owners), then the part maxima; the battle manager refreshes Lua when an entry had
    // changed. Sums in 32 bits, divisions in single precision; nothing is allocated.
    void AnalyzeData();

    [[nodiscard]] bool Started() const noexcept { return bStarted; }
    [[nodiscard]] float BeginTime() const noexcept { return mBeginTime; }
    [[nodiscard]] float EndTime() const noexcept;
    // Seconds since the start, by the current battle frame.
    [[nodiscard]] float PassedTime() const;
    // The friend list exists and is not empty.
    [[nodiscard]] bool Exist() const noexcept { return mFriendStatistics && !mFriendStatistics->empty(); }

    StatisticsList mEnemyPetStatistics;
    StatisticsList mFriendPetStatistics;
    StatisticsList mEnemyStatistics;
    StatisticsList mFriendStatistics;
    float mBeginTime = 0.0f;
    float mEndTime = 0.0f;
    int mBeginFrame = 0;
    int mEndFrame = 0;
    float factorA = 0.0f;
    float factorB = 0.0f;
    float factorC = 0.0f;
    bool bStarted = false;

private:
    // One side's shares; true when one of its fighters had changed.
    bool AnalyzeSide(const StatisticsList& fighters, int teamType);
    static void AnalyzeParts(const StatisticsList& fighters);
    // The current battle field's battle frame; 0 without one.
    [[nodiscard]] static int CurrentBattleFrame();
};

} // namespace rpg

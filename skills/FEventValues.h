// The frame events the skill editor authors that show nothing in the preview: they only carry
// their values to the XML.
#pragma once

#include "skills/FEvent.h"

namespace rpg {

// Holds a pair of skill ids, kept as text and written in the order from, then to. Neither is
// checked: empty or equal ids are stored as given.
class FChangeSkillEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FChangeSkillEvent";

    FChangeSkillEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] const std::string& FromSkillId() const noexcept { return m_fromSkillId; }
    // Takes its own copy, so the caller's string may change or go away afterwards.
    void SetFromSkillId(const std::string& value) { m_fromSkillId = value; }
    [[nodiscard]] const std::string& ToSkillId() const noexcept { return m_toSkillId; }
    void SetToSkillId(const std::string& value) { m_toSkillId = value; }

private:
    std::string m_fromSkillId; // "fromskill"
    std::string m_toSkillId;   // "toskill"
};

// Describes a clone by NPC id, a position code, an effect id and two vectors. All five are written
// on each save, including those still at their zero defaults.
class FCloneEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FCloneEvent";

    FCloneEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] std::int32_t NpcId() const noexcept { return m_npcId; }
    void SetNpcId(std::int32_t value) { m_npcId = value; }
    // An integer separate from BornPos; both are stored side by side, and setting one does not
    // alter the other.
    [[nodiscard]] std::int32_t NpcPos() const noexcept { return m_npcPos; }
    void SetNpcPos(std::int32_t value) { m_npcPos = value; }
    [[nodiscard]] std::int32_t BornEffectId() const noexcept { return m_bornEffectId; }
    void SetBornEffectId(std::int32_t value) { m_bornEffectId = value; }
    [[nodiscard]] engine::Vector3 BornPos() const noexcept { return m_bornPos; }
    void SetBornPos(engine::Vector3 value) { m_bornPos = value; }
    // A three-component vector rather than a quaternion, written and read by the same vector
    // helpers as the position.
    [[nodiscard]] engine::Vector3 BornRot() const noexcept { return m_bornRot; }
    void SetBornRot(engine::Vector3 value) { m_bornRot = value; }

private:
    std::int32_t m_npcId = 0;                            // "npcId"
    std::int32_t m_npcPos = 0;                           // "npcPos"
    std::int32_t m_bornEffectId = 0;                     // "effect"
    engine::Vector3 m_bornPos = engine::Vector3::zero(); // "position"
    engine::Vector3 m_bornRot = engine::Vector3::zero(); // "rotation"
};

// Has no values of its own, so it inherits saving and loading from FEvent unchanged; its type and
// label are what set it apart.
class FSelectTargetEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FSelectTargetEvent";

    FSelectTargetEvent();
    [[nodiscard]] std::string Text() const override;

private:
};

// Like the clone event in its NPC id and position code, but without the born effect and vectors.
// It also has an offset that lives only in the object.
class FSummonEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FSummonEvent";

    FSummonEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] std::int32_t NpcId() const noexcept { return m_npcId; }
    void SetNpcId(std::int32_t value) { m_npcId = value; }
    [[nodiscard]] std::int32_t NpcPos() const noexcept { return m_npcPos; }
    void SetNpcPos(std::int32_t value) { m_npcPos = value; }
    // Kept for the editor; not written.
    [[nodiscard]] float StartOffset() const noexcept { return m_startOffset; }
    // A value set here does not survive a save and reload into a new object, which starts again at
    // 0.
    void SetStartOffset(float value) { m_startOffset = value; }

private:
    std::int32_t m_npcId = 0;  // "npcId"
    std::int32_t m_npcPos = 0; // "npcPos"
    // The one member of this class without an XML key.
    float m_startOffset = 0.0f;
};

// Carries a buff id and a rate as its own timeline event, using the keys a hit uses for its
// follow-up buff.
class FTriggerBuffEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FTriggerBuffEvent";

    FTriggerBuffEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] std::int32_t BuffId() const noexcept { return m_buffId; }
    void SetBuffId(std::int32_t value) { m_buffId = value; }
    [[nodiscard]] std::int32_t Rate() const noexcept { return m_rate; }
    // Stored as given, with no range check, so a caller has to keep the value meaningful.
    void SetRate(std::int32_t value) { m_rate = value; }

private:
    std::int32_t m_buffId = 0; // "buffid"
    std::int32_t m_rate = 0;   // "rate"
};

} // namespace rpg

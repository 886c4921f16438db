-- The sample player's team, as the game's Lua hands it to the host once the player has logged
-- in: row 1 is the main hero, every row after it a fellow, each with an optional pet. Values may
-- be numbers or their text ("uid" of a fellow 0 or less takes its configuration id).
return {
  {
    uid = 1001, id = 1, lv = 5, jobId = 101, Name = "Ann", headFrameId = 1, mainRole = true,
    skills = {{skillId = 1003, lv = 2}, {skillId = 1004, lv = 1}},
    buffs = {{10051, 30, 300, 118}},
    petId = 5001, petBaseId = 501, petLv = 5,
  },
  {
    uid = "3001", id = "301", lv = "4", isTransferred = "false",
    skills = {{skillId = 1003, lv = 1, rate = 100}},
  },
}

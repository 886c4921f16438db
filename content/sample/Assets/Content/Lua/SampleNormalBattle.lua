-- The sample's normal battle, as the game's Lua drives it once the player has logged in: the
-- player stands on a map and level, the story of a level's dialogue ends a second after it began,
-- and after the second won wave the player challenges the boss. The normal-battle table counts
-- every call by name in `calls` (the story function's as "PlayStory") and logs the calls that
-- mark the battle's course. The host calls Start once, Tick every frame with its seconds, and
-- CallCounts for its summary.
local Sample = {calls = {}, wavesWon = 0, challenged = false, clock = 0, stories = {}}

local logged = {
  OnBattleWin = true, OnBattleFailed = true, OnForceBattleFailed = true, OnBattleEnd = true,
  OnBossSpawned = true, OnBattleNewWave = true, OnContinueBattle = true, OnLoadComplete = true,
  OnShowBossRage = true, OnBossInRage = true, OnFightingStart = true,
}

local function text(v)
  if type(v) == "userdata" then return "obj" end
  if type(v) == "table" then return "list#" .. #v end
  return tostring(v)
end

local function count(name)
  Sample.calls[name] = (Sample.calls[name] or 0) + 1
end

local hooks = {}

-- A won wave is reported with bossBattle false; the second one calls the boss out.
function hooks.OnBattleWin(bossBattle)
  if bossBattle then return end
  Sample.wavesWon = Sample.wavesWon + 1
  if Sample.wavesWon == 2 and not Sample.challenged then
    Sample.challenged = true
    LuaBattleBridge.ClickChallegeBoss({})
  end
end

-- The role model is the game's to make; the sample has none, and says so at once.
function hooks.CreateRoleView()
  GameMgr.Instance:CreateRoleViewComplete(nil)
end

function hooks.RefreshRoleView()
  GameMgr.Instance:RefreshRoleViewComplete(nil, false)
end

Sample.table = setmetatable({}, {
  __index = function(t, name)
    if type(name) ~= "string" then return nil end
    local f = function(self, ...)
      count(name)
      if logged[name] then
        local parts = {"LuaBattleMgr:" .. name}
        for i = 1, select("#", ...) do parts[#parts + 1] = text((select(i, ...))) end
        DebugHelper.Log(table.concat(parts, " "))
      end
      local hook = hooks[name]
      if hook then hook(...) end
    end
    rawset(t, name, f)
    return f
  end,
})

-- The battle's dialogue state passes the level's dialogue id first; the story is over a second
-- later.
local function playStory(root, dialogueType, dialogueId)
  count("PlayStory")
  Sample.stories[#Sample.stories + 1] = {id = dialogueType, due = Sample.clock + 1}
end

function Sample.Start(team, mapId, levelId)
  local root = GameMgr.Instance
  root:SetLuaPlayStoryFunc(playStory)
  root:SetMapLevelId(mapId, levelId)
  root:PreloadBattle(team)
  -- Shutting the previous battle down drops the battle tables, so this one is set after it.
  LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, Sample.table)
end

function Sample.Tick(seconds)
  Sample.clock = Sample.clock + seconds
  local i = 1
  while i <= #Sample.stories do
    local story = Sample.stories[i]
    if story.due <= Sample.clock + 1e-6 then
      table.remove(Sample.stories, i)
      LuaBattleBridge.CurStoryOver(story.id)
    else
      i = i + 1
    end
  end
end

-- "name=count" by name, joined by ",".
function Sample.CallCounts()
  local names = {}
  for name in pairs(Sample.calls) do names[#names + 1] = name end
  table.sort(names)
  local parts = {}
  for _, name in ipairs(names) do parts[#parts + 1] = name .. "=" .. Sample.calls[name] end
  return table.concat(parts, ",")
end

return Sample

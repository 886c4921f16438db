-- The sample normal-battle table: every function the battle manager calls on it logs its name
-- and arguments on one line ("LuaBattleMgr:OnBattleWin false 12.5 1 3 false 1700000000"), and the
-- table counts the calls by name in `calls`. Running the script registers it for normal battles.
local LuaBattleMgr = {calls = {}}

local function text(v)
  if type(v) == "userdata" then return "obj" end
  if type(v) == "table" then return "list#" .. #v end
  return tostring(v)
end

setmetatable(LuaBattleMgr, {
  __index = function(t, name)
    if type(name) ~= "string" then return nil end
    local f = function(self, ...)
      local parts = {"LuaBattleMgr:" .. name}
      for i = 1, select("#", ...) do parts[#parts + 1] = text((select(i, ...))) end
      DebugHelper.Log(table.concat(parts, " "))
      self.calls[name] = (self.calls[name] or 0) + 1
    end
    rawset(t, name, f)
    return f
  end,
})

LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, LuaBattleMgr)
return LuaBattleMgr

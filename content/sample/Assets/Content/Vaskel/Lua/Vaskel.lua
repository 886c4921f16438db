-- The binding's Lua side: the frame events that the frame driver feeds, and routines that wait
-- for frames or seconds.
local setmetatable, tostring, xpcall = setmetatable, tostring, xpcall
local traceback, logError = debug.traceback, luabind.LogError
local create, resume, yield, running = coroutine.create, coroutine.resume, coroutine.yield, coroutine.running

-- An ordered list of handlers, each called as fn(...) or, when added with an object, fn(obj, ...).
local Event = {}
Event.__index = Event

function Event.New(name)
  return setmetatable({name = name, handlers = {}, walk = {}, firing = false}, Event)
end

function Event:Add(fn, obj)
  local handlers = self.handlers
  handlers[#handlers + 1] = {fn = fn, obj = obj}
end

-- Removes the first handler added with this function and object.
function Event:Remove(fn, obj)
  local handlers = self.handlers
  for i = 1, #handlers do
    local h = handlers[i]
    if h.fn == fn and h.obj == obj then
      h.removed = true
      table.remove(handlers, i)
      return true
    end
  end
  return false
end

function Event:Count()
  return #self.handlers
end

-- A failing handler is logged and the others still run. Handlers added during a call wait for
-- the next one; handlers removed during it are skipped.
function Event:Fire(...)
  local handlers = self.handlers
  local n = #handlers
  if n == 0 then return end
  local walk = self.firing and {} or self.walk
  local outer = not self.firing
  self.firing = true
  for i = 1, n do walk[i] = handlers[i] end
  for i = 1, n do
    local h = walk[i]
    walk[i] = nil
    if not h.removed then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(h.fn, traceback, h.obj, ...)
      else
        ok, err = xpcall(h.fn, traceback, ...)
      end
      if not ok then logError(self.name .. " handler failed: " .. tostring(err)) end
    end
  end
  if outer then self.firing = false end
end

luabind.Event = Event
UpdateBeat = Event.New("Update")
LateUpdateBeat = Event.New("LateUpdate")
FixedUpdateBeat = Event.New("FixedUpdate")

-- Called by the frame driver.
function Update(deltaTime, unscaledDeltaTime)
  UpdateBeat:Fire(deltaTime, unscaledDeltaTime)
end

function LateUpdate()
  LateUpdateBeat:Fire()
end

function FixedUpdate(fixedDeltaTime)
  FixedUpdateBeat:Fire(fixedDeltaTime)
end

-- Routines: coroutines that wait for frames or seconds, resumed by the frame events.
local waiting = {}
local stopped = setmetatable({}, {__mode = "k"})

local function run(co, ...)
  local ok, err = resume(co, ...)
  if not ok then logError("routine failed: " .. traceback(co, tostring(err))) end
end

local function wait(entry)
  local co = running()
  if co == nil then error("only a routine can wait", 3) end
  entry.co = co
  waiting[#waiting + 1] = entry
  return yield()
end

function coroutine.start(fn, ...)
  local co = create(fn)
  run(co, ...)
  return co
end

-- Resumes after `seconds` of scaled time, or of unscaled time when `unscaled` is true.
function coroutine.wait(seconds, unscaled)
  return wait({seconds = seconds, unscaled = unscaled})
end

-- Resumes after `frames` frames (1 by default).
function coroutine.step(frames)
  return wait({frames = frames or 1})
end

function coroutine.stop(co)
  stopped[co] = true
  for i = #waiting, 1, -1 do
    if waiting[i].co == co then table.remove(waiting, i) end
  end
end

UpdateBeat:Add(function(deltaTime, unscaledDeltaTime)
  if #waiting == 0 then return end
  local due, still = {}, {}
  for i = 1, #waiting do
    local w = waiting[i]
    if w.frames ~= nil then
      w.frames = w.frames - 1
    else
      w.seconds = w.seconds - (w.unscaled and unscaledDeltaTime or deltaTime)
    end
    if (w.frames or w.seconds) <= 0 then due[#due + 1] = w.co else still[#still + 1] = w end
  end
  waiting = still
  for i = 1, #due do
    if not stopped[due[i]] then run(due[i]) end
  end
end)

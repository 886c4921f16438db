/*
 * Builds, queries and tears down a LuaJIT state whose scripts are read through the file loader.
 * The constructor opens the libraries, parks helper functions in the registry, then installs its
 * own module searcher, dofile, loadfile and print; if setup fails, m_data ends up null, which the
 * other methods treat as a closed state. Module searches, dofile and loadfile all meet in
 * LoadThroughLoader, which reports by status code and leaves raising to its callers. Dotted
 * lookups call a parked C function through a CallFrame, so an error from a metamethod comes back
 * as a failed call. Closing frees the state at once, or is put off while a call is running.
 */
#include "platform/lua/State.h"

#include "platform/engine/Log.h"
#include "platform/lua/Delegate.h"
#include "platform/lua/FileLoader.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

namespace luabind {
namespace {

// Member lookup for bound classes, in Lua so that the JIT compiles it into the caller. Member
// tables of derived classes reach their bases' tables through `link`.
constexpr const char kHelpers[] = R"lua(
local error, rawset, setmetatable, getmetatable, tostring = error, rawset, setmetatable, getmetatable, tostring
local H = {}
function H.instance_index(methods, getters)
  return function(self, k)
    local m = methods[k]
    if m ~= nil then return m end
    local g = getters[k]
    if g then return g(self) end
    return nil
  end
end
function H.instance_newindex(setters, mt)
  return function(self, k, v)
    local s = setters[k]
    if s then return s(self, v) end
    if s == false then error("property '" .. tostring(k) .. "' of " .. mt.__name .. " is read-only", 2) end
    error(mt.__name .. " has no writable member '" .. tostring(k) .. "'", 2)
  end
end
function H.class_index(sgetters, methods, bases)
  return function(_, k)
    local g = sgetters[k]
    if g then return g() end
    local m = methods[k]
    if m ~= nil then return m end
    return bases[k]
  end
end
function H.class_newindex(ssetters, mt)
  return function(t, k, v)
    local s = ssetters[k]
    if s then return s(v) end
    if s == false then error("property '" .. tostring(k) .. "' of " .. mt.__name .. " is read-only", 2) end
    rawset(t, k, v)
  end
end
function H.class_call(t, ...)
  local new = t.New
  if new == nil then error("no constructor", 2) end
  return new(...)
end
function H.link(tbl, base)
  local mt = getmetatable(tbl)
  if mt == nil then
    setmetatable(tbl, {__index = base, bases = {base}})
    return
  end
  local list = mt.bases
  list[#list + 1] = base
  mt.__index = function(_, k)
    for i = 1, #list do
      local v = list[i][k]
      if v ~= nil then return v end
    end
  end
end
return H
)lua";

// Error handler of every protected call: the message with a traceback.
int Traceback(lua_State* L) {
    // Strings and numbers go straight to the traceback. Another value is first turned into text by
    // its __tostring; if that is absent or yields no string, a text naming the value's type takes
    // its place.
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) {
        if (luaL_callmeta(L, 1, "__tostring") == 0 || lua_type(L, -1) != LUA_TSTRING)
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    // Level 1 starts the trace at the function that raised, leaving this handler out of it.
    luaL_traceback(L, L, lua_tostring(L, 1), 1);
    return 1;
}

// An __index metamethod may raise here, so the access is a C function that can itself be called
// protected; SetField does the same for __newindex.
int GetField(lua_State* L) {
    lua_settop(L, 2);
    lua_gettable(L, 1);
    return 1;
}

int SetField(lua_State* L) {
    lua_settop(L, 3);
    lua_settable(L, 1);
    return 0;
}

// (dotted name) -> the value reached from the globals, or nil.
int FindPath(lua_State* L) {
    // Walks the name one part at a time, keeping only the value reached so far on the stack. For
    // "LuaCG.OnStart" (length 13) the first pass takes characters 0 to 4 and sets start to 6; the
    // second ends at 13 and sets start to 14, which stops the loop.
    std::size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (start <= len) {
        std::size_t end = start;
        while (end < len && name[end] != '.') ++end;
        // A missing or plain value partway along the path gives nil instead of an indexing error.
        // The last value reached is not tested, so it may be of any type.
        if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, name + start, end - start);
        lua_gettable(L, -2);
        // Drops the parent from under the value just fetched, so the next part is looked up in
        // that value.
        lua_remove(L, -2);
        start = end + 1;
    }
    return 1;
}

// Finalisers run during a full collection and may raise, so the collection is wrapped in a
// function that Collect can call through a frame.
int FullCollect(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Pushes the chunk of a script read through the file loader (0), or an error message (1).
int LoadThroughLoader(lua_State* L, std::string_view name, bool asModule) noexcept {
    // Leaves exactly one value on the stack and returns its kind: 0 for a compiled chunk, 1 when
    // no source has the script, 2 for a chunk that does not load, 3 when the loader throws.
    // SearchModule depends on telling 1 from the others.
    try {
        std::vector<std::string> tried;
        const std::optional<std::string> bytes = FileLoader::Instance().ReadFile(name, tried);
        if (!bytes) {
            // For a module the text starts directly with its "\n\t" lines, because require joins
            // the texts of its searchers into one message.
            std::string text = asModule ? std::string() : "cannot open " + std::string(name);
            if (tried.empty()) text += "\n\tno script loader source for '" + std::string(name) + "'";
            for (const std::string& place : tried) text += "\n\tno " + place;
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        }
        // The leading "@" tells Lua that the chunk name is a file name, so errors and tracebacks
        // show it as file and line.
        const std::string chunk = "@" + FileLoader::WithLuaExtension(name);
        return luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) == 0 ? 0 : 2;
    } catch (const std::exception& e) {
        lua_pushfstring(L, "cannot read %s: %s", std::string(name).c_str(), e.what());
    } catch (...) {
        lua_pushstring(L, "the script loader failed");
    }
    return 3;
}

// Looks a module up through the file loader: pushes its chunk or a "not found" text (0), or
// an error message (1).
int SearchModule(lua_State* L, const char* name, std::size_t len) noexcept {
    try {
        std::string path(name, len);
        for (char& c : path)
            if (c == '.') c = '/';
        const int status = LoadThroughLoader(L, path, true);
        // A miss counts as success here: the text is handed to require, which then asks the next
        // searcher. Statuses 2 and 3 end the search with an error, so a broken script is not
        // hidden by a later match.
        if (status <= 1) return 0;
        if (status == 2)
            lua_pushfstring(L, "error loading module '%s' through the script loader:\n\t%s", name, lua_tostring(L, -1));
    } catch (...) {
        lua_pushstring(L, "the script loader failed");
    }
    return 1;
}

// A module name that stays inside the folders searched once its dots become slashes: no
// slashes, colons or NULs of its own, no empty part (so no ".." and no leading dot).
bool IsSafeModuleName(std::string_view name) noexcept {
    if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos) {
        return false;
    }
    // The length 4 is given explicitly because the set contains a NUL, at which a plain C string
    // would end.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Returning a text instead of raising lets require go on to the next searcher and quote the reason
// if none succeeds.
int RefuseUnsafe(lua_State* L, const char* name) {
    lua_pushfstring(L, "\n\tno module for the unsafe name '%s'", name);
    return 1;
}

// package.loaders entry that asks the file loader; module "a.b" is the script "a/b".
int Searcher(lua_State* L) {
    std::size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    if (!IsSafeModuleName(std::string_view(name, len))) return RefuseUnsafe(L, name);
    // The error is raised here, after the noexcept helpers have returned and their strings and
    // vectors have been destroyed.
    return SearchModule(L, name, len) == 0 ? 1 : lua_error(L);
}

// One of Lua's own searchers (upvalue 1), asked only for names that are safe.
int GuardedSearcher(lua_State* L) {
    std::size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    if (!IsSafeModuleName(std::string_view(name, len))) return RefuseUnsafe(L, name);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    // Puts the wrapped searcher below the name, as lua_call expects. The call consumes both, so
    // whatever is left on the stack is the searcher's results and gettop counts them.
    lua_insert(L, 1);
    lua_call(L, 1, LUA_MULTRET);
    return lua_gettop(L);
}

int LuaDoFile(lua_State* L) {
    std::size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_settop(L, 1);
    if (LoadThroughLoader(L, std::string_view(name, len), false) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    // The name stays at index 1 under the results, hence the minus one: a script returning two
    // values leaves three slots and 2 is returned.
    return lua_gettop(L) - 1;
}

int LuaLoadFile(lua_State* L) {
    std::size_t len = 0;
    const char* name = luaL_checklstring(L, 1, &len);
    lua_settop(L, 1);
    if (LoadThroughLoader(L, std::string_view(name, len), false) == 0) return 1;
    // Follows the Lua convention for failure: nil first, then the message, so nil is moved below
    // the text already on the stack.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void LogTop(lua_State* L) noexcept {
    try {
        std::size_t len = 0;
        const char* text = lua_tolstring(L, -1, &len);
        engine::Debug::Log(std::string_view(text, len));
    } catch (...) {
        // Losing a line of output is better than raising out of print.
    }
}

// print goes to the engine log, not to the host's standard output.
int Print(lua_State* L) {
    // Counted before the buffer is set up, since a luaL_Buffer may keep pieces of its own on the
    // stack above the arguments.
    const int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        // Looked up for each argument, so a script that replaces the global tostring changes what
        // print shows.
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (lua_type(L, -1) != LUA_TSTRING) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_addvalue(&b);
    }
    // Joins the pieces into one string, so print(1, "a") reaches the log as a single "1\ta" entry.
    luaL_pushresult(&b);
    LogTop(L);
    return 0;
}

// Anchors the function in the registry, where the collector cannot take it, and returns the
// integer key that lua_rawgeti uses to push it again.
int Ref(lua_State* L, lua_CFunction f) {
    lua_pushcfunction(L, f);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Scripts come from the file loader first, so it sits right after package.preload; Lua's own
// path searchers after it are asked only for safe names.
void InstallSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    const int n = static_cast<int>(lua_objlen(L, -1));
    // Runs from the top down so that each entry is moved before its slot is overwritten. With four
    // loaders, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2; entry 1, package.preload, stays
    // unwrapped.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_pushcclosure(L, &GuardedSearcher, 1);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, &Searcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

#if defined(__x86_64__)
#define LUABIND_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define LUABIND_MULTIARCH "aarch64-linux-gnu"
#elif defined(__arm__)
#define LUABIND_MULTIARCH "arm-linux-gnueabihf"
#elif defined(__i386__)
#define LUABIND_MULTIARCH "i386-linux-gnu"
#else
#define LUABIND_MULTIARCH "lib"
#endif

// The system's Lua module folders, where Debian puts its Lua packages (cjson, lpeg, socket,
// mime) and LuaJIT its own. Never the working directory nor the environment's LUA_PATH.
constexpr const char kSystemPath[] =
    "/usr/share/luajit-2.1/?.lua;/usr/share/lua/5.1/?.lua;/usr/share/lua/5.1/?/init.lua";
// The macro must expand to a string literal, because adjacent literals are joined at compile time:
// on x86_64 the first entry becomes "/usr/lib/x86_64-linux-gnu/lua/5.1/?.so".
constexpr const char kSystemCPath[] = "/usr/lib/" LUABIND_MULTIARCH "/lua/5.1/?.so;/usr/lib/lua/5.1/?.so";

// package.path: the script roots, then the system folders; package.cpath: the system folders.
void SetPackagePaths(lua_State* L) {
    // The path is rebuilt from nothing on each call, so repeated calls do not pile up entries, but
    // anything a script has put into package.path is replaced.
    std::string path;
    for (const std::string& root : FileLoader::Instance().SearchPaths()) {
        // In a Lua path ';' separates entries and '?' stands for the module name, so a root
        // containing either cannot be written as one entry. A root "scripts" becomes
        // "scripts/?.lua;".
        if (root.empty() || root.find(';') != std::string::npos || root.find('?') != std::string::npos) continue;
        path += root + (root.ends_with('/') ? "" : "/") + "?.lua;";
    }
    path += kSystemPath;
    lua_getglobal(L, "package");
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
    lua_pushstring(L, kSystemCPath);
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

} // namespace

State::State() {
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        LogError("cannot create a Lua state: out of memory");
        return;
    }
    auto* sd = new (std::nothrow) internal::StateData();
    if (sd == nullptr) {
        lua_close(L);
        LogError("cannot create a Lua state: out of memory");
        return;
    }
    sd->L = L;
    sd->owner = this;
    // Set only once both allocations have succeeded; the early returns above leave it null, so
    // IsOpen reports false.
    m_data = sd;

    luaL_openlibs(L);
    internal::InstallCore(L, *sd);
    sd->tracebackRef = Ref(L, &Traceback);
    sd->getterRef = Ref(L, &GetField);
    sd->setterRef = Ref(L, &SetField);
    sd->findRef = Ref(L, &FindPath);

    const bool ready =
        luaL_loadbuffer(L, kHelpers, sizeof(kHelpers) - 1, "=luabind") == 0 && lua_pcall(L, 0, 1, 0) == 0;
    if (!ready) {
        // The message is copied out of the Lua stack before Close destroys the state that owns it.
        LogError(std::string("cannot set up the Lua binding: ") + lua_tostring(L, -1));
        Close();
        return;
    }
    // Takes the helper table the chunk returned off the stack and keeps it under a registry key.
    sd->helpersRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Needs package.loaders, so it has to come after luaL_openlibs.
    InstallSearcher(L);
    lua_pushcfunction(L, &LuaDoFile);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, &LuaLoadFile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, &Print);
    lua_setglobal(L, "print");
    SetPackagePaths(L);
    // LuaJIT keeps ffi in package.preload; open it so that it is there like bit and jit.
    lua_getglobal(L, "require");
    lua_pushstring(L, "ffi");
    // Failing to load ffi is tolerated: the error value is dropped and the state stays open.
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    lua_settop(L, 0);
}

State::~State() {
    Close();
}

void State::Close() noexcept {
    internal::StateData* sd = m_data;
    if (sd == nullptr) return;
    // Cleared before anything is freed, so a nested or second Close returns at once and the other
    // methods see a closed state.
    m_data = nullptr;
    // From now on State::From gives null, even for Lua code still running. The StateData may
    // outlive this object when closing is put off, so it must not keep a pointer to it.
    sd->owner = nullptr;
    // Lua frames are still active on this state, and freeing it now would pull the stack from
    // under them; only the request is recorded.
    if (sd->depth > 0) {
        sd->closePending = true;
        return;
    }
    internal::CloseState(sd);
}

void internal::CloseState(StateData* sd) noexcept {
    // Cells are detached, not deleted, since C++ handles may still refer to them. The next pointer
    // is read first because the loop clears it.
    for (HandleCell* c = sd->handles; c != nullptr;) {
        HandleCell* next = c->next;
        c->state = nullptr;
        c->prev = nullptr;
        c->next = nullptr;
        c = next;
    }
    sd->handles = nullptr;
    // lua_close runs the remaining finalisers, and one that calls State::From still reads the
    // StateData, so that is deleted last.
    lua_close(sd->L);
    delete sd;
}

lua_State* State::L() const noexcept {
    return m_data != nullptr ? m_data->L : nullptr;
}

State* State::From(lua_State* L) noexcept {
    internal::StateData* sd = L != nullptr ? internal::StateData::From(L) : nullptr;
    return sd != nullptr ? sd->owner : nullptr;
}

void State::AddSearchPath(std::string path) {
    // The loader gets the path even when this state is closed; package.path is rebuilt only for
    // this state, and only while it is open.
    FileLoader::Instance().AddSearchPath(std::move(path));
    if (m_data != nullptr) SetPackagePaths(m_data->L);
}

// The outcome of the call is dropped, so an error raised by a finaliser does not reach the caller.
void State::Collect() noexcept {
    if (m_data == nullptr) return;
    internal::CallFrame frame(m_data);
    lua_pushcfunction(frame.L, &FullCollect);
    (void)frame.Call(0, 0);
}

LuaTable State::Globals() const {
    if (m_data == nullptr) return {};
    lua_State* L = m_data->L;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    LuaTable t(internal::MakeHandle(L, -1));
    // The handle keeps its own hold on the table, so the pushed copy can go and the stack is left
    // as it was found.
    lua_pop(L, 1);
    return t;
}

LuaFunction State::GetFunction(std::string_view dottedName, bool logMissing) const {
    internal::CallFrame frame(m_data);
    // Must come before m_data is read below, since the frame may have been built from a null
    // pointer.
    if (!frame.Live()) return {};
    lua_rawgeti(frame.L, LUA_REGISTRYINDEX, m_data->findRef);
    lua_pushlstring(frame.L, dottedName.data(), dottedName.size());
    // When the lookup itself raises, the empty handle is returned without the "not exists" line,
    // which is kept for names that lead to something other than a function.
    if (!frame.Call(1, 1)) return {};
    // Only real functions pass; a table with a __call metamethod counts as missing.
    if (lua_isfunction(frame.L, -1)) return LuaFunction(internal::MakeHandle(frame.L, -1));
    if (logMissing) LogError("Lua function " + std::string(dottedName) + " not exists");
    return {};
}

LuaTable State::GetTable(std::string_view dottedName) const {
    internal::CallFrame frame(m_data);
    if (!frame.Live()) return {};
    lua_rawgeti(frame.L, LUA_REGISTRYINDEX, m_data->findRef);
    lua_pushlstring(frame.L, dottedName.data(), dottedName.size());
    // Unlike GetFunction this logs nothing itself: a failed lookup and a value of another type
    // both give an empty handle.
    if (!frame.Call(1, 1) || !lua_istable(frame.L, -1)) return {};
    return LuaTable(internal::MakeHandle(frame.L, -1));
}

void State::RefreshDelegates() {
    if (m_data == nullptr) return;
    // Only entries whose object is already gone are erased, so callbacks still held elsewhere keep
    // theirs.
    std::erase_if(m_data->delegates, [](const auto& entry) { return entry.second.expired(); });
}

// Walks the whole list, so the cost grows with the number of handles. After Close it returns 0,
// even if C++ still holds handles that have become inert.
std::size_t State::LiveHandleCount() const noexcept {
    std::size_t n = 0;
    if (m_data != nullptr)
        for (const internal::HandleCell* c = m_data->handles; c != nullptr; c = c->next) ++n;
    return n;
}

} // namespace luabind

/*
 * Implements the handles through which C++ keeps Lua values, and the guarded calls made with them.
 * MakeHandle stores a value in the registry and links its cell into the state's list, and
 * PushHandle brings the value back. CallFrame loads chunks or looks up fields, and each failure
 * ends in Fail, which logs the text and keeps it in `error` for the caller. FindOrMakeDelegate
 * reuses one cell for the same function, table and signature while that cell is alive.
 */
#include "platform/lua/Delegate.h"
#include "platform/lua/FileLoader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace luabind::internal {
namespace {

std::string MissingFile(std::string_view name, const std::vector<std::string>& tried) {
    std::string text = "cannot open " + std::string(name);
    if (tried.empty()) text += " (the script loader has no sources)";
    for (const std::string& place : tried) text += "\n\tno " + place;
    return text;
}

} // namespace

// Takes over the registry reference `r` and links in at the head of the state's list.
HandleCell::HandleCell(StateData* sd, int r) noexcept : state(sd), ref(r) {
    next = sd->handles;
    if (next != nullptr) next->prev = this;
    sd->handles = this;
}

HandleCell::~HandleCell() {
    // A closed state has cleared this pointer; its list and registry must not be touched any more.
    if (state == nullptr) return;
    if (prev != nullptr)
        prev->next = next;
    else
        state->handles = next;
    if (next != nullptr) next->prev = prev;
    luaL_unref(state->L, LUA_REGISTRYINDEX, ref);
}

std::shared_ptr<HandleCell> MakeHandle(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return nullptr;
    StateData* sd = StateData::From(L);
    if (sd == nullptr) return nullptr;
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    lua_pushvalue(L, idx);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return std::make_shared<HandleCell>(sd, ref);
}

void PushHandle(lua_State* L, const HandleCell* cell) {
    // A reference number means something only in the registry it came from, so a handle of another
    // state gives nil.
    if (cell == nullptr || cell->state == nullptr || cell->state != StateData::From(L)) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, cell->ref);
}

bool SameValue(const HandleCell* a, const HandleCell* b) noexcept {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->state == nullptr || a->state != b->state) return false;
    lua_State* L = a->state->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, a->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, b->ref);
    // Two cells can hold different references to one Lua value, so the values are compared,
    // without __eq.
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

// Needs an open state: the result of From is used unchecked.
void PushGetter(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateData::From(L)->getterRef);
}
void PushSetter(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateData::From(L)->setterRef);
}

bool CallFrame::Fail(std::string message) {
    LogError(message);
    error = std::move(message);
    return false;
}

bool CallFrame::Inert() {
    return Fail("attempt to call into Lua through an inert handle (empty, or its state has closed)");
}

bool CallFrame::PushField(const HandleCell* table, std::string_view name) {
    if (!Live()) return false;
    if (table == nullptr) return Fail("attempt to index an empty Lua table handle");
    // The lookup runs inside a protected call, so an error raised by __index becomes a failure
    // here. The result lands where the getter stood, just above the traceback function, which is
    // where the next Call expects its callable.
    PushGetter(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table->ref);
    lua_pushlstring(L, name.data(), name.size());
    if (!Call(2, 1)) return false;
    const int t = lua_type(L, -1);
    if (t == LUA_TFUNCTION) return true;
    lua_pop(L, 1);
    if (t == LUA_TNIL) return Fail("attempt to call field '" + std::string(name) + "' (a nil value)");
    return Fail("field '" + std::string(name) + "' (function expected, got " + lua_typename(L, t) + ")");
}

bool CallFrame::Load(std::string_view code, const std::string& chunkName) {
    if (!Live()) return false;
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) == 0) return true;
    // Copied before the pop, after which Lua may free the text.
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return Fail(std::move(message));
}

bool CallFrame::LoadFile(std::string_view name) {
    if (!Live()) return false;
    std::vector<std::string> tried;
    std::optional<std::string> bytes;
    try {
        bytes = FileLoader::Instance().ReadFile(name, tried);
    } catch (const std::exception& e) {
        return Fail("cannot read " + std::string(name) + ": " + e.what());
    }
    if (!bytes) return Fail(MissingFile(name, tried));
    // The "@" tells Lua the chunk name is a file name, so "Core/LuaMain" shows up in messages as
    // Core/LuaMain.lua.
    return Load(*bytes, "@" + FileLoader::WithLuaExtension(name));
}

bool CallFrame::Failed() {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    std::string text = s != nullptr ? std::string(s, len) : std::string("(error object is not a string)");
    lua_pop(L, 1);
    LogError(text);
    // Callers get Lua's message; the log has the traceback too.
    text.resize(std::min(text.size(), text.find("\nstack traceback:")));
    error = std::move(text);
    return false;
}

std::shared_ptr<DelegateCell> FindOrMakeDelegate(const LuaFunction& fn, const LuaTable& self,
                                                 std::type_index signature) {
    StateData* sd = fn.cell() != nullptr ? fn.cell()->state : nullptr;
    // An inert function has no state to keep a table in, so it gets a cell of its own each time.
    if (sd == nullptr) return std::make_shared<DelegateCell>(DelegateCell{fn, self});
    lua_State* L = sd->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn.cell()->ref);
    const void* f = lua_topointer(L, -1);
    lua_pop(L, 1);
    // Stays null for a function without a table, which keeps that key apart from any method-style
    // one.
    const void* t = nullptr;
    if (self.IsValid()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, self.cell()->ref);
        t = lua_topointer(L, -1);
        lua_pop(L, 1);
    }
    const StateData::DelegateKey key{f, t, signature};
    if (auto it = sd->delegates.find(key); it != sd->delegates.end()) {
        // The table holds weak entries; an expired one falls through and is overwritten below.
        if (auto alive = it->second.lock()) return std::static_pointer_cast<DelegateCell>(alive);
    }
    auto cell = std::make_shared<DelegateCell>(DelegateCell{fn, self});
    sd->delegates[key] = cell;
    return cell;
}

} // namespace luabind::internal

namespace luabind {

Result<LuaFunction> LuaTable::GetFunction(std::string_view name) const {
    internal::CallFrame frame(state());
    if (!frame.PushField(m_cell.get(), name)) return Result<LuaFunction>::Failure(frame.error);
    // The handle takes its own registry reference before the frame's destructor drops the stack
    // value.
    return LuaFunction(internal::MakeHandle(frame.L, -1));
}

std::size_t LuaTable::Length() const noexcept {
    if (!IsValid()) return 0;
    lua_State* L = m_cell->state->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_cell->ref);
    const std::size_t n = lua_objlen(L, -1);
    lua_pop(L, 1);
    return n;
}

} // namespace luabind

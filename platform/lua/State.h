// A LuaJIT state with the standard libraries, LuaJIT's bit, ffi and jit, and the binding's own
// library, plus protected ways to run code in it.
#pragma once

#include "platform/lua/Error.h"
#include "platform/lua/LuaFunction.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace luabind {

class State {
public:
    // The base script the binding runs when a client starts, read through the file loader.
    static constexpr const char* kBaseScript = "Vaskel.lua";

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Runs every finaliser and makes every handle of this state inert. Asked during a call into
    // Lua, it takes effect when that call returns. Closing twice does nothing.
    void Close() noexcept;
    [[nodiscard]] bool IsOpen() const noexcept { return m_data != nullptr; }
    [[nodiscard]] lua_State* L() const noexcept;
    // The wrapper of a state (or of one of its coroutines); null for foreign or closed states.
    [[nodiscard]] static State* From(lua_State* L) noexcept;

    // Each runs protected; R, when given, is the chunk's first result.
    template <class R = void> Result<R> DoString(std::string_view code, std::string_view chunkName = "chunk") {
        internal::CallFrame frame(m_data);
        if (!frame.Load(code, "=" + std::string(chunkName))) return Result<R>::Failure(frame.error);
        return internal::Run<R>(frame, 0);
    }
    // The file comes from the file loader; the error of a miss lists the places tried.
    template <class R = void> Result<R> DoFile(std::string_view name) {
        internal::CallFrame frame(m_data);
        if (!frame.LoadFile(name)) return Result<R>::Failure(frame.error);
        return internal::Run<R>(frame, 0);
    }
    template <class R = void> Result<R> Require(std::string_view module) {
        internal::CallFrame frame(m_data);
        if (!frame.Live()) return Result<R>::Failure(frame.error);
        lua_getglobal(frame.L, "require");
        return internal::Run<R>(frame, 0, module);
    }

    // Runs the binding's base script.
    Result<void> Start() { return DoFile(kBaseScript); }

    // Adds a directory to the file loader's search paths.
    void AddSearchPath(std::string path);
    // A full garbage collection.
    void Collect() noexcept;

    [[nodiscard]] LuaTable Globals() const;
    // A function reached from the globals by a dotted name ("LuaCG.OnStart"); an empty handle
    // when there is none, logged as "Lua function {name} not exists" unless `logMissing` is off.
    [[nodiscard]] LuaFunction GetFunction(std::string_view dottedName, bool logMissing = true) const;
    [[nodiscard]] LuaTable GetTable(std::string_view dottedName) const;
    // Stores a value under a dotted name, creating the tables on the way.
    template <class T> void SetGlobal(std::string_view dottedName, const T& value) {
        if (m_data == nullptr) return;
        Push(L(), value);
        internal::PublishTop(L(), dottedName);
    }

    // Drops entries of the delegate table that no callback holds any more.
    void RefreshDelegates();
    // Registry handles of this state still held by C++.
    [[nodiscard]] std::size_t LiveHandleCount() const noexcept;

private:
    internal::StateData* m_data = nullptr;
};

} // namespace luabind

// The Lua accessors of a plain singleton, shared by the registrations of every Singleton<T>.
#pragma once

#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"
#include "platform/lua/Class.h"

namespace rpg {

// T.Instance, T.GetInstance(), T.HasInstance(), T.CreateInstance(), T.DestroyInstance(), and the
// hooks obj:Init() and obj:UnInit(). Lua holds the instance by a shared handle, so an object it
// keeps after DestroyInstance stays valid (it is no longer the instance).
template <class T> luabind::Class<T>& AddSingletonAccessors(luabind::Class<T>& cls) {
    return cls.StaticProperty("Instance", [] { return T::SharedInstance(); })
        .Static("GetInstance", [] { return T::SharedInstance(); })
        .Static("HasInstance", [] { return T::HasInstance(); })
        .Static("CreateInstance", [] { T::CreateInstance(); })
        .Static("DestroyInstance", [] { T::DestroyInstance(); })
        .Method("Init", [](T& self) { self.Init(); })
        .Method("UnInit", [](T& self) { self.UnInit(); });
}

// T.Instance, T.HasInstance() and obj:InitMgr() of a component singleton. Lua holds the
// component by an engine handle: once it is destroyed Lua reads it as nil.
template <class T> luabind::Class<T>& AddSingletonComponentAccessors(luabind::Class<T>& cls) {
    return cls.StaticProperty("Instance", [] { return engine::Ref<T>(T::Instance()); })
        .Static("HasInstance", [] { return T::HasInstance(); })
        .Method("InitMgr", [](T& self) { self.InitMgr(); });
}

} // namespace rpg

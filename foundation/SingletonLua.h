// The Lua accessors of a plain singleton, shared by the registrations of every Singleton<T>.
#pragma once

#include "foundation/Singleton.h"
#include "platform/lua/Class.h"

namespace rpg {

// T.Instance, T.GetInstance(), T.HasInstance(), T.CreateInstance(), T.DestroyInstance(), and the
// hooks obj:Init() and obj:UnInit(). Lua holds the instance by a shared handle, so an object it
// keeps after DestroyInstance stays valid (it is no longer the instance).
template <class T>
luabind::Class<T>& AddSingletonAccessors(luabind::Class<T>& cls)
{
    return cls.StaticProperty("Instance", [] { return T::SharedInstance(); })
        .Static("GetInstance", [] { return T::SharedInstance(); })
        .Static("HasInstance", [] { return T::HasInstance(); })
        .Static("CreateInstance", [] { T::CreateInstance(); })
        .Static("DestroyInstance", [] { T::DestroyInstance(); })
        .Method("Init", [](T& self) { self.Init(); })
        .Method("UnInit", [](T& self) { self.UnInit(); });
}

} // namespace rpg

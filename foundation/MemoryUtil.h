// Freeing memory on request of the UI and scene code.
#pragma once

namespace rpg {

class MemoryUtil {
public:
    // Has the root object clean the assets nothing uses any more (over the next frames), then
    // collects Lua's garbage. Without a root object only the Lua garbage is collected (warned).
    static void ReleaseMemory();
    // A full Lua garbage collection through the Lua manager, when there is one.
    static void CollectLuaMem();
    // Asks the engine to unload the assets nothing uses any more, at the end of this frame.
    static void CollectNativeMem();
};

} // namespace rpg

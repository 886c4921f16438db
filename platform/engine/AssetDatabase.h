// Assets by asset path ("Assets/Content/..."), as scene and prefab files reference them:
// from an open bundle that holds the path, else from the host's content folder.
#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetDatabase {
public:
    static void set_contentFolder(std::string folder);
    [[nodiscard]] static const std::string& contentFolder();

    // Loaded once per path; null (logged) when nothing has the path.
    static Object* LoadAssetAtPath(std::string_view assetPath);
    template <class T> static T* LoadAssetAtPath(std::string_view assetPath) {
        return dynamic_cast<T*>(LoadAssetAtPath(assetPath));
    }

    // A relative path of names: not absolute, no "..", no scheme or drive, no backslash.
    [[nodiscard]] static bool IsSafeAssetPath(std::string_view path, std::string* why = nullptr);

    static void Reset();
};

// The application's built-in resources: files under a folder the host sets, loaded by their
// path below it, with or without extension ("Lua/Main.lua" finds "Lua/Main.lua.txt" too).
class Resources {
public:
    static void set_folder(std::string folder);
    [[nodiscard]] static const std::string& folder();

    static Object* Load(std::string_view path);
    template <class T> static T* Load(std::string_view path) { return dynamic_cast<T*>(Load(path)); }
    // Forgets and destroys a loaded asset; the next Load reads the file again.
    static void UnloadAsset(Object* asset);

    // Completes at the next end of frame, having destroyed every loaded asset
    // (prefab templates included) that nothing uses any more. An asset is in use while it is
    // reached from a root: an open bundle (what it has loaded), or a live game object of a
    // scene (its components' object properties, lists included, and what the component keeps
    // itself: a renderer's materials, a playing one-shot clip). What an asset in use reaches is
    // in use too: a prefab template's components, a material's shader. Weak handles (Ref) do
    // not keep anything; shaders the host made (no asset path) are built-in and always stay.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

    static void Reset();
};

} // namespace engine

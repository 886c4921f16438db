// A loaded scene, reached through a small value handle.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene() noexcept = default;
    explicit Scene(int handle) noexcept : m_handle(handle) {}

    [[nodiscard]] int handle() const noexcept { return m_handle; }
    // False for the empty handle and for a scene that has been unloaded.
    [[nodiscard]] bool IsValid() const noexcept;
    [[nodiscard]] bool isLoaded() const noexcept;
    [[nodiscard]] const std::string& name() const noexcept;
    [[nodiscard]] const std::string& path() const noexcept;
    // Index in the host's scene list; -1 for scenes from bundles or made by code.
    [[nodiscard]] int buildIndex() const noexcept;
    [[nodiscard]] int rootCount() const noexcept;
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(Scene a, Scene b) noexcept { return a.m_handle == b.m_handle; }

private:
    int m_handle = 0;
};

} // namespace engine

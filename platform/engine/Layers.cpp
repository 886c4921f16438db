/*
 * Keeps the process-wide tables of layer names and tags, and answers lookups between names,
 * numbers and bit masks. One mutex guards both tables: each public method that touches them locks
 * it once and returns values or copies, so no caller holds a reference into a table that another
 * thread may replace.
 */
#include "platform/engine/Layers.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace engine {
namespace {

using LayerTable = std::array<std::string, LayerMask::kLayerCount>;

// The engine's built-in layers; the game's own come from the host's configuration.
LayerTable DefaultLayers() {
    LayerTable t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}

std::vector<std::string> DefaultTags() {
    return {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

std::mutex g_lock;
LayerTable g_layers = DefaultLayers();
std::vector<std::string> g_tags = DefaultTags();

// The caller must hold g_lock; locking again here would deadlock, as the mutex is not recursive.
// Empty names are refused first because unnamed slots hold empty strings, and slot 3 of the
// default table would otherwise match.
int FindLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < LayerMask::kLayerCount; ++i)
        if (g_layers[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    std::lock_guard lock(g_lock);
    return FindLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    std::lock_guard lock(g_lock);
    return g_layers[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::lock_guard lock(g_lock);
    unsigned mask = 0;
    // The shift is done on an unsigned value so that layer 31 can use the top bit. With the
    // default table, "Water" and "UI" give 16 | 32 = 48.
    for (std::string_view n : names)
        if (const int layer = FindLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    std::lock_guard lock(g_lock);
    unsigned mask = 0;
    for (const std::string& n : names)
        if (const int layer = FindLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    std::lock_guard lock(g_lock);
    g_layers[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::SetLayerNames(const std::vector<std::string>& names) {
    std::lock_guard lock(g_lock);
    // Cleared first, so slots past the end of a short list become unnamed, built-in ones included.
    // Names beyond the last slot are dropped.
    g_layers = LayerTable{};
    for (std::size_t i = 0; i < names.size() && i < g_layers.size(); ++i) g_layers[i] = names[i];
}

void LayerMask::Reset() {
    std::lock_guard lock(g_lock);
    g_layers = DefaultLayers();
}

bool Tags::IsDefined(std::string_view tag) {
    std::lock_guard lock(g_lock);
    return std::find(g_tags.begin(), g_tags.end(), tag) != g_tags.end();
}

bool Tags::Add(std::string name) {
    if (name.empty()) return false;
    std::lock_guard lock(g_lock);
    // A tag that already exists is not added twice, yet the call still returns true.
    if (std::find(g_tags.begin(), g_tags.end(), name) == g_tags.end()) g_tags.push_back(std::move(name));
    return true;
}

std::vector<std::string> Tags::All() {
    std::lock_guard lock(g_lock);
    return g_tags;
}

void Tags::Reset() {
    std::lock_guard lock(g_lock);
    g_tags = DefaultTags();
}

} // namespace engine

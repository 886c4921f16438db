// Questions about the client: its public and local addresses, MD5 digests, joined URLs and the
// built-in first-package list.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rpg {

struct FirstPkgAsset;

namespace internal {
// Turns the IP-echo service's host name into an address text, on GetPublicIP's worker; empty
// when it cannot. Null restores the system resolver; tests model a slow one with it.
using HostResolver = std::function<std::string(const std::string& host)>;
void SetPublicIPHostResolver(HostResolver resolver);
} // namespace internal

class CommonTool {
public:
    // ---- settings ----
    // The IP-echo service GetPublicIP asks ("http://..." or "https://..."); empty: no lookup.
    [[nodiscard]] static const std::string& IPEchoUrl();
    static void set_IPEchoUrl(std::string url);
    // Seconds GetPublicIP waits for its answer, name resolution included, in all; 3 by default.
    // At the deadline it gives up and leaves its worker to end on its own.
    [[nodiscard]] static double PublicIPTimeout();
    static void set_PublicIPTimeout(double seconds);
    // The IPv4 address GetLocalIP routes towards (nothing is sent to it); empty: no lookup.
    [[nodiscard]] static const std::string& LocalIPProbeAddress();
    static void set_LocalIPProbeAddress(std::string address);
    // Back to the defaults (tests).
    static void ResetSettings();

    // The longest echo answer read; a longer one is not an address.
    static constexpr std::size_t kMaxPublicIPAnswer = 64;

    // ---- lookups: blocking, main thread; failures are logged and give the empty text ----
    [[nodiscard]] static std::string GetClientIp();
    [[nodiscard]] static std::string GetPublicIP();
    [[nodiscard]] static std::string GetLocalIP();
    // "127.0.0.1" when no interface qualifies.
    [[nodiscard]] static std::string GetLocalIPByInterface();

    // 32 lower-case hexadecimal digits.
    [[nodiscard]] static std::string ComputeMD5(std::string_view value);
    // Empty, logged, when the file cannot be read.
    [[nodiscard]] static std::string GetFileContentMD5(const std::string& file);

    // Exactly one "/" between the two; nullopt stands for a missing text.
    [[nodiscard]] static std::optional<std::string> SafeCombineUrl(std::optional<std::string_view> baseUrl,
                                                                   std::optional<std::string_view> relativePath);

    // Null when the resource is missing or is not JSON.
    [[nodiscard]] static std::shared_ptr<FirstPkgAsset> LoadFirstPkgAssetFromJson();
};

} // namespace rpg

/*
 * Determines the device's public or local IP address, computes MD5 digests, joins URLs and reads
 * the first-package list. The address functions take their configuration from the one Settings
 * object behind Current, so the setters have to be called before a lookup. The public lookup runs
 * on a detached worker that shares a PublicIPLookup with the caller; the caller waits up to a
 * deadline, then validates the answer or abandons the request. The address and JSON functions turn
 * failures into a fallback value, whereas a failing MD5 computation throws.
 */
#include "foundation/CommonTool.h"

#include "app/FirstPkgAsset.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Asset.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/JsonText.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rpg {
namespace {

// The system resolver: the first address of the name, as numeric text.
std::string ResolveHost(const std::string& host) {
    addrinfo hints{};
    // Either address family is accepted, so the result may be IPv4 or IPv6 text. Fixing the socket
    // type keeps the list from repeating an address for each type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    // Frees the whole result list on both returns below.
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
    std::array<char, NI_MAXHOST> text{};
    if (::getnameinfo(found->ai_addr, found->ai_addrlen, text.data(), static_cast<socklen_t>(text.size()), nullptr, 0,
                      NI_NUMERICHOST) != 0) {
        return {};
    }
    return text.data();
}

// Both addresses start empty, and the lookup that needs one fails before using the network until
// it is set. The timeout is in seconds.
struct Settings {
    std::string ipEchoUrl;
    double publicIPTimeout = 3.0;
    std::string localIPProbe;
    internal::HostResolver resolveHost = &ResolveHost;
};

Settings& Current() {
    // Built on first use. ResetSettings assigns over this same object, so references returned by
    // the getters then show the new values.
    static Settings settings;
    return settings;
}

struct EchoUrl {
    std::string origin; // scheme://host[:port]
    std::string host;   // without brackets or port
    std::string path;
};

// Only plain http and https to a named host; anything else is refused before connecting.
EchoUrl ParseEchoUrl(std::string_view url) {
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos) {
        throw std::runtime_error("the IP-echo address is not a URL");
    }
    std::string scheme(url.substr(0, sep));
    // Lower-casing lets a scheme in capitals pass the comparison. The unsigned char parameter
    // matters because tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (scheme != "http" && scheme != "https") {
        throw std::runtime_error("the IP-echo address must use http or https");
    }
    const std::string_view rest = url.substr(sep + 3);
    const std::size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes all of the rest.
    const std::string_view authority = rest.substr(0, slash);
    // Refuses user information before the host, and blanks or line breaks that have no place in a
    // host name.
    if (authority.empty() || authority.find_first_of("@ \t\r\n") != std::string_view::npos) {
        throw std::runtime_error("the IP-echo address has no usable host");
    }
    std::string_view host = authority;
    if (host.front() == '[') {
        // For [ab]:80 the closing bracket is at index 3, so two characters are taken from index 1,
        // giving ab. The brackets have to go because the literal check does not accept them.
        host = host.substr(1, host.find(']') == std::string_view::npos ? std::string_view::npos : host.find(']') - 1);
    } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) {
        throw std::runtime_error("the IP-echo address has no usable host");
    }
    // An authority of name:8080 with no slash after it gives the host name, the path / and an
    // origin that keeps the port.
    return {scheme + "://" + std::string(authority), std::string(host),
            slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash))};
}

bool IsIPAddressLiteral(const std::string& text) {
    in_addr v4{};
    in6_addr v6{};
    // inet_pton returns 1 only if the whole text is an address. The check serves twice: to skip
    // resolving a literal host and to validate the answer received.
    return inet_pton(AF_INET, text.c_str(), &v4) == 1 || inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

// One lookup, shared by the caller and its worker: the caller may give up at its deadline
// and return, and the worker ends on its own later, so everything either of them touches
// lives here and goes with the last of the two.
struct PublicIPLookup {
    EchoUrl url;
    internal::HostResolver resolveHost;
    std::unique_ptr<httplib::Client> client;

    // Guards done, abandoned, result and failure. The worker writes body and tooLong without it,
    // which works because the caller reads them only after seeing done under the lock.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    std::string body;
    bool tooLong = false;
    std::optional<httplib::Result> result;
    std::exception_ptr failure;
};

// On the worker: the host's name is resolved first (a resolver may take its time), then the
// request goes to that address under the host's name.
void RunLookup(const std::shared_ptr<PublicIPLookup>& lookup) {
    std::optional<httplib::Result> got;
    std::exception_ptr error;
    try {
        const std::string address = IsIPAddressLiteral(lookup->url.host)
                                        ? lookup->url.host
                                        : (lookup->resolveHost ? lookup->resolveHost(lookup->url.host) : "");
        if (address.empty()) {
            throw std::runtime_error("the IP-echo host " + lookup->url.host + " could not be resolved");
        }
        {
            const std::lock_guard lock(lookup->mutex);
            // The caller may have given up while the name was being resolved; no request is sent
            // then. Setting done lets the stopper thread end at its next poll.
            if (lookup->abandoned) {
                lookup->done = true;
                return;
            }
            // Maps the name to the address just found, so the client connects there without a
            // second lookup while the request still carries the name. The lock keeps this apart
            // from the stopper's calls on the client.
            lookup->client->set_hostname_addr_map({{lookup->url.host, address}});
        }
        // Runs without the lock, so that the caller can time out and the stopper can reach the
        // client while the transfer is going on.
        got.emplace(lookup->client->Get(lookup->url.path, [&](const char* data, std::size_t length) {
            // Checked before appending, so body never exceeds the limit. Returning false cancels
            // the transfer.
            if (lookup->body.size() + length > CommonTool::kMaxPublicIPAnswer) {
                lookup->tooLong = true;
                return false;
            }
            lookup->body.append(data, length);
            return true;
        }));
    } catch (...) {
        // An exception leaving a thread's function would end the process, so it is stored here and
        // rethrown on the caller's side.
        error = std::current_exception();
    }
    const std::lock_guard lock(lookup->mutex);
    lookup->result = std::move(got);
    lookup->failure = error;
    // Set under the same lock as the result and the failure, so whoever sees done also sees those
    // two.
    lookup->done = true;
    lookup->finished.notify_all();
}

// The client's timeouts bound each wait only: a peer that trickles its answer a line at a
// time would hold the worker for as long as it likes, and a slow resolver is not bounded at
// all. Past the deadline the caller gives up; a stopper stops the request until it takes
// (a stop before the request is under way does nothing), which makes its pending read fail.
void AbandonAtDeadline(const std::shared_ptr<PublicIPLookup>& lookup) {
    // Called with the mutex held. The new thread therefore gets no further than its lock until the
    // caller has unwound and released it.
    lookup->abandoned = true;
    std::thread([lookup] {
        std::unique_lock lock(lookup->mutex);
        // Each wait releases the mutex for up to 20 ms, which gives the worker the chance to store
        // its result and end the loop.
        while (!lookup->finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return lookup->done; })) {
            lookup->client->stop();
        }
    }).detach();
}

std::string FetchPublicIP() {
    const Settings& settings = Current();
    if (settings.ipEchoUrl.empty()) {
        throw std::runtime_error("no IP-echo address is set");
    }
    // The URL and the resolver are copied in, so the worker does not read the settings and later
    // changes to them do not affect a running lookup.
    auto lookup = std::make_shared<PublicIPLookup>();
    lookup->url = ParseEchoUrl(settings.ipEchoUrl);
    lookup->resolveHost = settings.resolveHost;
    lookup->client = std::make_unique<httplib::Client>(lookup->url.origin);
    httplib::Client& client = *lookup->client;
    const auto wait =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(settings.publicIPTimeout));
    // The client takes whole seconds and the remaining microseconds: 2.5 s becomes 2 and 500000.
    const auto seconds = static_cast<time_t>(wait.count() / 1000000);
    const auto micros = static_cast<time_t>(wait.count() % 1000000);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    // A redirect is not followed, so its 3xx status ends up as an error in the status check below.
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif

    // The captured shared_ptr keeps the lookup alive for the worker after this function has
    // returned or thrown.
    std::thread([lookup] { RunLookup(lookup); }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate covers a worker that finished before the wait began, whose notification nobody
    // heard.
    if (!lookup->finished.wait_for(lock, wait, [&] { return lookup->done; })) {
        AbandonAtDeadline(lookup);
        throw std::runtime_error("no answer within " + std::to_string(settings.publicIPTimeout) + " s");
    }
    // Has to come first: after an exception result is empty, and dereferencing it below would be
    // undefined.
    if (lookup->failure != nullptr) {
        std::rethrow_exception(lookup->failure);
    }
    // Tested before the result because cancelling the transfer also makes the request fail, and
    // that error would hide the real cause.
    if (lookup->tooLong) {
        throw std::runtime_error("the answer is longer than " + std::to_string(CommonTool::kMaxPublicIPAnswer) +
                                 " bytes");
    }
    const httplib::Result& result = *lookup->result;
    if (!result) {
        throw std::runtime_error(httplib::to_string(result.error()));
    }
    if (result->status < 200 || result->status > 299) {
        throw std::runtime_error("HTTP status " + std::to_string(result->status));
    }
    std::string body = lookup->body;
    // Needed because inet_pton rejects an address followed by a line break.
    std::erase_if(body, [](char ch) { return ch == '\r' || ch == '\n'; });
    if (!IsIPAddressLiteral(body)) {
        throw std::runtime_error("the answer is not an IP address");
    }
    return body;
}

std::string Hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, always two digits: the byte 10 becomes 0a.
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 0x0F];
    }
    return out;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext NewMd5() {
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Throws rather than returning an empty context, so callers can use the result unchecked.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    return ctx;
}

std::string FinishMd5(EVP_MD_CTX* ctx) {
    // Sized for the largest digest the library knows; for MD5 length comes back as 16, which gives
    // 32 characters.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest.data(), &length) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    return Hex(digest.data(), length);
}

// Interfaces that route through a gateway, from the kernel's routing table.
std::set<std::string> InterfacesWithGateway() {
    std::set<std::string> names;
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string destination;
        std::string gateway;
        // The kernel prints the gateway in hexadecimal, and all zeros mean a directly attached
        // network. If the table cannot be read, the set stays empty and GetLocalIPByInterface
        // falls back to loopback.
        if (fields >> name >> destination >> gateway && gateway != "00000000") {
            names.insert(name);
        }
    }
    return names;
}

} // namespace

const std::string& CommonTool::IPEchoUrl() {
    return Current().ipEchoUrl;
}
void CommonTool::set_IPEchoUrl(std::string url) {
    // Stored unchecked; a malformed URL shows up only when the next lookup parses it.
    Current().ipEchoUrl = std::move(url);
}
double CommonTool::PublicIPTimeout() {
    return Current().publicIPTimeout;
}
void CommonTool::set_PublicIPTimeout(double seconds) {
    // Zero, negative, infinite and NaN values leave the previous timeout in place; 90 is cut to
    // 60.
    if (std::isfinite(seconds) && seconds > 0.0) {
        Current().publicIPTimeout = std::min(seconds, 60.0);
    }
}
const std::string& CommonTool::LocalIPProbeAddress() {
    return Current().localIPProbe;
}
void CommonTool::set_LocalIPProbeAddress(std::string address) {
    Current().localIPProbe = std::move(address);
}
void CommonTool::ResetSettings() {
    Current() = Settings{};
}

void internal::SetPublicIPHostResolver(HostResolver resolver) {
    // An empty resolver restores the system one.
    Current().resolveHost = resolver ? std::move(resolver) : HostResolver(&ResolveHost);
}

std::string CommonTool::GetClientIp() {
    // Blocks until an answer, an error or the timeout; only an empty result leads to the local
    // address.
    std::string ip = GetPublicIP();
    return ip.empty() ? GetLocalIP() : ip;
}

std::string CommonTool::GetPublicIP() {
    try {
        std::string ip = FetchPublicIP();
        DebugHelper::Log("获取外部IP地址： " + ip);
        return ip;
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("无法获取外部IP地址： ") + e.what());
        return {};
    }
}

std::string CommonTool::GetLocalIP() {
    try {
        const std::string& probe = Current().localIPProbe;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(65530);
        // Only an IPv4 literal will do, as no name is resolved here.
        if (probe.empty() || inet_pton(AF_INET, probe.c_str(), &target.sin_addr) != 1) {
            throw std::runtime_error("no IPv4 probe address is set");
        }
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        // Closes the socket on every way out, including the throws below.
        const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* p) {
            ::close(*p);
            delete p;
        });
        // Connecting a datagram socket only picks the route; nothing is sent.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        sockaddr_in local{};
        socklen_t length = sizeof local;
        // After the connect this reports the local address the kernel chose for the route to the
        // probe.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            throw std::runtime_error(std::strerror(errno));
        }
        std::array<char, INET_ADDRSTRLEN> text{};
        if (inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr) {
            throw std::runtime_error(std::strerror(errno));
        }
        return text.data();
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("获取异常") + e.what());
        return {};
    }
}

std::string CommonTool::GetLocalIPByInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return "127.0.0.1";
    }
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);
    const std::set<std::string> routed = InterfacesWithGateway();
    using NameIndex = struct if_nameindex;
    const std::unique_ptr<NameIndex, decltype(&if_freenameindex)> order(::if_nameindex(), &if_freenameindex);
    // The array ends with an entry of index 0. A failed call gives null, and the loop is then
    // skipped.
    for (const NameIndex* entry = order.get(); entry != nullptr && entry->if_index != 0; ++entry) {
        const std::string name = entry->if_name;
        if (!routed.contains(name)) {
            continue;
        }
        for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
            // getifaddrs lists one entry per address, so a name can occur several times, and an
            // entry may have no address at all.
            if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || name != a->ifa_name) {
                continue;
            }
            const unsigned flags = a->ifa_flags;
            if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0 || (flags & IFF_POINTOPOINT) != 0) {
                // The flags belong to the interface, so its other addresses would fail as well;
                // the search moves on to the next interface.
                break;
            }
            std::array<char, INET_ADDRSTRLEN> text{};
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size()) != nullptr) {
                return text.data();
            }
        }
    }
    return "127.0.0.1";
}

std::string CommonTool::ComputeMD5(std::string_view value) {
    DigestContext ctx = NewMd5();
    if (EVP_DigestUpdate(ctx.get(), value.data(), value.size()) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    return FinishMd5(ctx.get());
}

std::string CommonTool::GetFileContentMD5(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugHelper::LogError("GetFileContentMD5: cannot open " + file + ": " + std::strerror(errno));
        return {};
    }
    DigestContext ctx = NewMd5();
    std::array<char, 64 * 1024> buffer{};
    // The last read is usually short and ends the loop, but gcount still reports its bytes: 100
    // KiB arrive as 65536 and then 36864. An empty file yields the digest of empty input.
    while (in) {
        in.read(buffer.data(), buffer.size());
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) {
            throw std::runtime_error("MD5 digest failed");
        }
    }
    // Tells a real read error from the normal end of file, so the digest of a partly read file is
    // not returned.
    if (in.bad()) {
        DebugHelper::LogError("GetFileContentMD5: cannot read " + file);
        return {};
    }
    return FinishMd5(ctx.get());
}

std::optional<std::string> CommonTool::SafeCombineUrl(std::optional<std::string_view> baseUrl,
                                                      std::optional<std::string_view> relativePath) {
    // With either part missing or empty nothing is joined: the relative path is returned if given,
    // otherwise the base, and nullopt if both are missing.
    if (!baseUrl || baseUrl->empty() || !relativePath || relativePath->empty()) {
        if (relativePath) {
            return std::string(*relativePath);
        }
        return baseUrl ? std::optional<std::string>(std::string(*baseUrl)) : std::nullopt;
    }
    std::string url(*baseUrl);
    if (url.back() != '/') {
        url += '/';
    }
    // Leading slashes are dropped because the base already ends in one: a/b and //c give a/b/c,
    // and a path of slashes alone gives a/b/.
    const std::size_t first = relativePath->find_first_not_of('/');
    if (first != std::string_view::npos) {
        url.append(relativePath->substr(first));
    }
    return url;
}

std::shared_ptr<FirstPkgAsset> CommonTool::LoadFirstPkgAssetFromJson() {
    const auto* text = engine::Resources::Load<engine::TextAsset>("firstpkgres");
    // A missing resource returns null without a log entry, unlike text that cannot be parsed.
    if (text == nullptr) {
        return nullptr;
    }
    std::string error;
    const std::optional<nlohmann::json> parsed = engine::ParseJsonText(text->text(), "firstpkgres", &error);
    if (!parsed) {
        DebugHelper::LogError(error);
        return nullptr;
    }
    try {
        const nlohmann::json& json = *parsed;
        auto asset = std::make_shared<FirstPkgAsset>();
        // A missing list, or one that is not an array, gives an asset with no entries rather than
        // null. Items that are not strings are skipped, so "a", 3, "b" leaves a and b.
        if (const auto list = json.find("pkgResList"); list != json.end() && list->is_array()) {
            for (const auto& item : *list) {
                if (item.is_string()) {
                    asset->pkgResList.push_back(item.get<std::string>());
                }
            }
        }
        return asset;
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("firstpkgres is not valid JSON: ") + e.what());
        return nullptr;
    }
}

} // namespace rpg

/*
 * Checks the public and local address lookups, MD5 helpers, URL joining and the loading of the
 * first package list. The fixture runs an HTTP server on its own thread, and tests point the
 * lookup at one of its paths to choose the answer. Lookups fail by returning empty text and
 * logging an error, so most tests clear or read the captured log beside the result. Two tests
 * replace parts of that setup to control time: one blocks the host resolver, another speaks HTTP
 * over a raw socket.
 */
#include "app/FirstPkgAsset.h"
#include "foundation/CommonTool.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "tests/fixtures/FoundationTest.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using rpg::CommonTool;

// An IP-echo service on 127.0.0.1 with one path per kind of answer.
class CommonToolTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The success message is expected as a plain log entry, so the level has to let such
        // messages through.
        rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Info);
        server.Get("/newline", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("203.0.113.7\r\n", "text/plain");
        });
        server.Get("/bare", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("2001:db8::1", "text/plain");
        });
        server.Get("/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(65, '1'), "text/plain");
        });
        server.Get("/word", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("your address is 203.0.113.7", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("203.0.113.7", "text/plain");
        });
        // Answers only when TearDown releases it or five seconds are over, far past the timeout
        // the test sets. The late answer is a valid address, so only the timeout can make the
        // lookup fail.
        server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(5), [this] { return release; });
            res.set_content("203.0.113.7", "text/plain");
        });
        // The system picks a free port, so parallel runs do not collide; Url builds addresses from
        // it.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        listener = std::thread([this] { server.listen_after_bind(); });
        // A stop before the accept loop runs would be lost.
        ASSERT_TRUE(rpgtest::WaitUntil([this] { return server.is_running(); }));
    }

    // The silent handler is released before the server stops. Otherwise joining the listener could
    // wait until that handler's five seconds are over.
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.stop();
        listener.join();
        FoundationTest::TearDown();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    // Guards the release flag, which the server's handler thread reads and TearDown sets.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

TEST_F(CommonToolTest, PublicIPIsTheEchoedAddressWithoutLineBreaks) {
    struct Case {
        const char* path;
        const char* ip;
    } cases[] = {{"/newline", "203.0.113.7"}, {"/bare", "2001:db8::1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The log is cleared for each address, so the checks below see only this lookup.
        log.Clear();
        CommonTool::set_IPEchoUrl(Url(c.path));
        EXPECT_EQ(CommonTool::GetPublicIP(), c.ip);
        EXPECT_TRUE(log.Has(engine::LogType::Log, std::string("获取外部IP地址： ") + c.ip));
        EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "success is not an error";
    }
}

// The echo service's name is resolved on the lookup's worker, whose answer the lookup uses.
TEST_F(CommonToolTest, TheEchoHostIsResolvedOnTheWorker) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id resolvedOn;
    // The made-up host names are answered here and never reach DNS. An empty result means the name
    // could not be resolved, which the second lookup uses.
    rpg::internal::SetPublicIPHostResolver([&](const std::string& host) {
        resolvedOn = std::this_thread::get_id();
        return host == "echo.test" ? std::string("127.0.0.1") : std::string();
    });
    CommonTool::set_IPEchoUrl("http://echo.test:" + std::to_string(port) + "/newline");
    EXPECT_EQ(CommonTool::GetPublicIP(), "203.0.113.7");
    EXPECT_NE(resolvedOn, caller);
    CommonTool::set_IPEchoUrl("http://nowhere.test:" + std::to_string(port) + "/newline");
    EXPECT_EQ(CommonTool::GetPublicIP(), "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "无法获取外部IP地址： "));
}

// A resolver slower than the timeout: the lookup gives up at its deadline and leaves the
// worker to end on its own once the resolver answers.
TEST_F(CommonToolTest, ASlowResolverDoesNotHoldTheCallerPastTheTimeout) {
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> resolved{false};
    rpg::internal::SetPublicIPHostResolver([&](const std::string&) {
        {
            // The ten-second limit lets the worker end even if the test never opens the gate.
            std::unique_lock lock(gate);
            opened.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        }
        resolved = true; // the last touch of this test's state
        return std::string("127.0.0.1");
    });
    CommonTool::set_PublicIPTimeout(0.2);
    CommonTool::set_IPEchoUrl("http://echo.test:" + std::to_string(port) + "/newline");
    EXPECT_EQ(CommonTool::GetPublicIP(), "");
    // The gate is still shut at this point, so the lookup can only have returned because its 0.2 s
    // were over.
    EXPECT_FALSE(resolved) << "the caller went on while the name was still being resolved";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "无法获取外部IP地址： "));
    {
        const std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    // The worker may still be inside the resolver, which refers to this test's locals. Waiting for
    // the flag keeps them alive until their last use.
    EXPECT_TRUE(rpgtest::WaitUntil([&] { return resolved.load(); }));
}

TEST_F(CommonToolTest, AnythingButAnAddressGivesTheEmptyText) {
    // Keeps the silent case short: it has to run into the timeout.
    CommonTool::set_PublicIPTimeout(0.3);
    // The ftp address and the one with user information lead to the path that would answer
    // correctly, so their failure must come from the form of the URL.
    const std::string cases[] = {
        Url("/long"),    // longer than an address can be
        Url("/word"),    // text around an address
        Url("/missing"), // an error status, whatever its body
        Url("/silent"),  // no answer within the timeout
        "ftp://127.0.0.1:" + std::to_string(port) + "/newline",
        "file:///etc/hostname",
        "http://user@127.0.0.1:" + std::to_string(port) + "/newline",
        "",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        log.Clear();
        CommonTool::set_IPEchoUrl(url);
        EXPECT_EQ(CommonTool::GetPublicIP(), "");
        EXPECT_TRUE(log.Has(engine::LogType::Error, "无法获取外部IP地址： "));
    }
}

TEST_F(CommonToolTest, APeerThatTricklesItsAnswerIsCutOffAtTheTimeout) {
    // Each header line comes well within the timeout; all of them would take many times it.
    constexpr int kLines = 40;
    // A raw socket is used because the test must control when each header line is sent.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // The port stays 0, so bind picks a free one and getsockname then reads it back into the same
    // structure.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    // Stays at -1 if no one connects, which tells that apart from a connection cut before the
    // first line. The peer thread writes it and the test reads it only after the join.
    int sent = -1; // lines sent once connected
    std::thread peer([fd, &sent] {
        pollfd waiting{fd, POLLIN, 0};
        // Gives up after five seconds, so the join below cannot hang when the lookup never
        // connects.
        if (::poll(&waiting, 1, 5000) != 1) {
            return;
        }
        const int conn = ::accept(fd, nullptr, nullptr);
        if (conn < 0) {
            return;
        }
        sent = 0;
        const std::string status = "HTTP/1.1 200 OK\r\n";
        ::send(conn, status.data(), status.size(), MSG_NOSIGNAL);
        // The lines alone take 40 × 50 ms = 2 s, against a timeout of 0.3 s. A limit that
        // restarted with each received line would never strike. The blank line that ends the
        // headers is never sent.
        for (; sent < kLines; ++sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string line = "X-Pad: " + std::to_string(sent) + "\r\n";
            // Once the lookup has closed its end, a send fails. MSG_NOSIGNAL turns that into an
            // error return instead of a signal that would kill the test process.
            if (::send(conn, line.data(), line.size(), MSG_NOSIGNAL) < 0) {
                break;
            }
        }
        ::close(conn);
    });
    CommonTool::set_PublicIPTimeout(0.3);
    CommonTool::set_IPEchoUrl("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ip");
    EXPECT_EQ(CommonTool::GetPublicIP(), "");
    peer.join();
    ::close(fd);
    EXPECT_GE(sent, 0) << "the lookup connected";
    EXPECT_LT(sent, kLines) << "the lookup hung up before the peer ran out of lines";
    EXPECT_TRUE(log.Has(engine::LogType::Error, "无法获取外部IP地址： "));
}

TEST_F(CommonToolTest, ClientIpFallsBackToTheLocalAddress) {
    CommonTool::set_IPEchoUrl(Url("/newline"));
    CommonTool::set_LocalIPProbeAddress("127.0.0.1");
    EXPECT_EQ(CommonTool::GetClientIp(), "203.0.113.7");
    CommonTool::set_IPEchoUrl(Url("/word"));
    EXPECT_EQ(CommonTool::GetClientIp(), "127.0.0.1");

    CommonTool::set_LocalIPProbeAddress("");
    EXPECT_EQ(CommonTool::GetLocalIP(), "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "获取异常"));

    in_addr parsed{};
    // The address depends on the machine, so only its form is checked: inet_pton returns 1 for a
    // valid dotted IPv4 text.
    EXPECT_EQ(inet_pton(AF_INET, CommonTool::GetLocalIPByInterface().c_str(), &parsed), 1);
}

TEST_F(CommonToolTest, Md5OfTextsAndFiles) {
    EXPECT_EQ(CommonTool::ComputeMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CommonTool::ComputeMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // MD5 works on bytes, so this value holds for the UTF-8 form of the text.
    EXPECT_EQ(CommonTool::ComputeMD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");

    const auto fox = temp.Write("fox.txt", "The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(CommonTool::GetFileContentMD5(fox.string()), "9e107d9d372bb6826bd81d3542a419d6");
    // Larger than one read, with zero bytes in it.
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Since 7 and 256 share no factor, the bytes run through all 256 values, with a zero at
        // every 256th position. Code that treated the content as C text would stop at the very
        // first byte.
        big[i] = static_cast<char>(i * 7);
    }
    const auto file = temp.Write("big.bin", big);
    EXPECT_EQ(CommonTool::GetFileContentMD5(file.string()), CommonTool::ComputeMD5(big));
    EXPECT_EQ(CommonTool::GetFileContentMD5((temp.path() / "none.bin").string()), "");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "none.bin"));
}

TEST_F(CommonToolTest, SafeCombineUrlPutsOneSlashBetween) {
    using Text = std::optional<std::string_view>;
    // Null and empty are different inputs. An empty relative part gives an empty result whatever
    // the base, while a null one gives the base unchanged. Slashes at the start of the relative
    // part are dropped, so a part made of slashes alone leaves just the base.
    struct Case {
        Text base;
        Text relative;
        std::optional<std::string> joined;
    } cases[] = {
        {"root/a", "//b/c", "root/a/b/c"},
        {"root/a/", "b", "root/a/b"},
        {"root/a", "", ""},
        {std::nullopt, "x", "x"},
        {"", "x", "x"},
        {"root", std::nullopt, "root"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"root/", "///", "root/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base.value_or("<null>")) + " + " + std::string(c.relative.value_or("<null>")));
        EXPECT_EQ(CommonTool::SafeCombineUrl(c.base, c.relative), c.joined);
    }
}

TEST_F(CommonToolTest, FirstPackageListFromTheBuiltInResource) {
    engine::Resources::set_folder((temp.path() / "res").string());
    // The folder has no such file yet; a missing resource gives null.
    EXPECT_EQ(CommonTool::LoadFirstPkgAssetFromJson(), nullptr);

    temp.Write("res/firstpkgres.json", R"({"pkgResList": ["ui.qbx3d", "shader.qbx3d", 3]})");
    const auto asset = CommonTool::LoadFirstPkgAssetFromJson();
    ASSERT_NE(asset, nullptr);
    // The number in the list is skipped, and the texts around it keep their order.
    EXPECT_EQ(asset->pkgResList, (std::vector<std::string>{"ui.qbx3d", "shader.qbx3d"}));

    // The same resource name gets new content, so the engine is reset first and the folder is set
    // again before the load.
    engine::Engine::Reset();
    engine::Resources::set_folder((temp.path() / "res").string());
    temp.Write("res/firstpkgres.json", "{not json");
    EXPECT_EQ(CommonTool::LoadFirstPkgAssetFromJson(), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "firstpkgres"));
}

} // namespace

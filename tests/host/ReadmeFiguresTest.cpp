// The output the README and docs/ quote, checked against a real run of the sample as `make run`
// runs it, so that the figures a newcomer reads (hashes, step counts, field ends) cannot drift.
// A block marked "<!-- checked: make run -->" (docs/checked-figures.md) must match the run line
// by line, in order; "..." stands for any text, and lines the run adds between do not matter.
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/HostProgram.h"
#include "tests/fixtures/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAnything = "...";

struct QuotedLine {
    int number = 0; // in its file, from 1
    std::string text;
};

struct Quote {
    std::string file; // relative to the source tree
    std::string run;  // the JSON object of keys over host.json, "{}" for the plain run
    int markerLine = 0;
    std::vector<QuotedLine> lines;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The marked blocks of one file: the fenced or indented code block after each marker.
std::vector<Quote> QuotesOf(const std::string& file, const std::string& text) {
    static const std::regex marker(R"(^<!-- checked: make run( (\{.*\}))? -->$)");
    const std::vector<std::string> lines = Lines(text);
    std::vector<Quote> quotes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch found;
        if (!std::regex_match(lines[i], found, marker)) continue;
        Quote quote;
        quote.file = file;
        quote.markerLine = static_cast<int>(i) + 1;
        quote.run = found[2].matched ? nlohmann::json::parse(found[2].str()).dump() : "{}";
        std::size_t at = i + 1;
        if (at < lines.size() && lines[at].rfind("```", 0) == 0) {
            for (++at; at < lines.size() && lines[at].rfind("```", 0) != 0; ++at)
                quote.lines.push_back({static_cast<int>(at) + 1, lines[at]});
        } else {
            for (; at < lines.size() && lines[at].rfind("    ", 0) == 0; ++at)
                quote.lines.push_back({static_cast<int>(at) + 1, lines[at].substr(4)});
        }
        quotes.push_back(std::move(quote));
    }
    return quotes;
}

// Whether the output line reads as the quoted one, "..." standing for any text.
bool Matches(const std::string& quoted, const std::string& line) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t gap = quoted.find(kAnything, from);
        parts.push_back(quoted.substr(from, gap == std::string::npos ? std::string::npos : gap - from));
        if (gap == std::string::npos) break;
        from = gap + kAnything.size();
    }
    if (parts.size() == 1) return line == quoted;
    if (line.size() < parts.front().size() + parts.back().size()) return false;
    if (line.compare(0, parts.front().size(), parts.front()) != 0) return false;
    if (line.compare(line.size() - parts.back().size(), parts.back().size(), parts.back()) != 0) return false;
    std::size_t at = parts.front().size();
    const std::size_t end = line.size() - parts.back().size();
    for (std::size_t p = 1; p + 1 < parts.size(); ++p) {
        const std::size_t found = line.find(parts[p], at);
        if (found == std::string::npos || found + parts[p].size() > end) return false;
        at = found + parts[p].size();
    }
    return true;
}

// The output line sharing the longest start with the quoted one, to show what changed.
std::string Closest(const std::string& quoted, const std::vector<std::string>& output) {
    std::string best;
    std::size_t bestLength = 0;
    for (const std::string& line : output) {
        const auto [q, l] = std::mismatch(quoted.begin(), quoted.end(), line.begin(), line.end());
        const auto length = static_cast<std::size_t>(q - quoted.begin());
        if (length > bestLength) {
            bestLength = length;
            best = line;
        }
    }
    return best;
}

// What is wrong with the quote against the run's output lines: one paragraph per quoted line no
// later output line matches; empty when the quote holds.
std::string Check(const Quote& quote, const std::vector<std::string>& output) {
    std::string problems;
    std::size_t next = 0;
    int checked = 0;
    for (const QuotedLine& line : quote.lines) {
        if (line.text == kAnything) continue;
        ++checked;
        const auto found = std::find_if(output.begin() + static_cast<std::ptrdiff_t>(next), output.end(),
                                        [&](const std::string& out) { return Matches(line.text, out); });
        if (found == output.end()) {
            problems += quote.file + ":" + std::to_string(line.number) + " quotes\n    " + line.text +
                        "\n  but no later line of the run matches it; the closest it printed:\n    " +
                        Closest(line.text, output) + "\n";
            continue;
        }
        next = static_cast<std::size_t>(found - output.begin()) + 1;
    }
    if (checked == 0) {
        problems += quote.file + ":" + std::to_string(quote.markerLine) + " marks a block that checks nothing\n";
    }
    return problems;
}

class ReadmeFiguresTest : public ::testing::Test {
protected:
    // The sample's host.json with the build's package and peer, a fresh persistent root and the
    // keys of `over`, started as `make run` starts it.
    std::unique_ptr<rpgtest::HostProgram> StartSample(const std::string& over, const std::string& name) {
        const std::string source = RPG_SOURCE_DIR;
        const std::string binary = RPG_BINARY_DIR;
        nlohmann::json config = nlohmann::json::parse(rpgtest::ReadFile(source + "/content/sample/host.json"));
        config["content"] = source + "/content/sample";
        config["package"] = binary + "/sample-package";
        config["persistentRoot"] = (temp.path() / name / "persistent").string();
        config["network"]["gameServerPeer"] = binary + "/rpg-gameserver";
        config.merge_patch(nlohmann::json::parse(over));
        auto host =
            std::make_unique<rpgtest::HostProgram>(temp.Write(name + "/host.json", config.dump()), temp.path() / name);
        host->MergeOutput();
        host->Start();
        return host;
    }

    static std::vector<Quote> AllQuotes() {
        const fs::path source = RPG_SOURCE_DIR;
        std::vector<fs::path> files{source / "README.md"};
        std::vector<fs::path> docs;
        for (const auto& entry : fs::directory_iterator(source / "docs"))
            if (entry.path().extension() == ".md") docs.push_back(entry.path());
        std::sort(docs.begin(), docs.end());
        files.insert(files.end(), docs.begin(), docs.end());
        std::vector<Quote> quotes;
        for (const fs::path& file : files) {
            std::vector<Quote> found = QuotesOf(fs::relative(file, source).string(), rpgtest::ReadFile(file));
            quotes.insert(quotes.end(), found.begin(), found.end());
        }
        return quotes;
    }

    rpgtest::TempDir temp;
};

TEST_F(ReadmeFiguresTest, EveryQuotedRunLineIsWhatTheRunPrints) {
    const std::vector<Quote> quotes = AllQuotes();
    ASSERT_TRUE(std::any_of(quotes.begin(), quotes.end(), [](const Quote& q) { return q.file == "README.md"; }))
        << "README.md quotes no checked output";
    std::map<std::string, std::vector<const Quote*>> byRun;
    for (const Quote& quote : quotes) byRun[quote.run].push_back(&quote);
    // The runs go on at once: each may wait on its game server in real time.
    std::vector<std::unique_ptr<rpgtest::HostProgram>> hosts;
    for (const auto& [over, its] : byRun) hosts.push_back(StartSample(over, "run" + std::to_string(hosts.size())));
    auto host = hosts.begin();
    for (const auto& [over, its] : byRun) {
        SCOPED_TRACE("make run with " + over + " over content/sample/host.json");
        const rpgtest::HostOutcome run = (*host++)->Wait(std::chrono::seconds(100));
        EXPECT_EQ(run.exitCode, 0);
        const std::vector<std::string> output = Lines(run.out);
        std::string problems;
        for (const Quote* quote : its) problems += Check(*quote, output);
        if (!problems.empty()) {
            ADD_FAILURE() << problems << "Update the quotes (docs/checked-figures.md says how). The run printed:\n"
                          << run.out;
        }
    }
}

// The check itself: a changed figure is caught and named, lines the run adds are not.
TEST(ReadmeFiguresCheck, CatchesAChangedFigureAndLetsTheRunAddLines) {
    const std::vector<std::string> output{
        "[Error] ==assetsmapping 111==/tmp/x/persistent/AssetsAndroid/assetsmapping.bytes",
        "rpg-host: a line added later",
        "rpg-host: normal battle 2783 steps (2756 in battle), final state End; Lua calls A x1, B x2; hash 488aa2ef",
        "rpg-host: 2815 frames, 93.833 s simulated, 0.151 s wall (the application quit)",
    };
    const struct {
        const char* what;
        std::vector<std::string> quoted;
        bool holds;
    } cases[] = {
        {"as printed, with gaps and wildcards",
         {"[Error] ==assetsmapping 111==.../AssetsAndroid/assetsmapping.bytes", "...",
          "rpg-host: normal battle 2783 steps (2756 in battle), final state End; Lua calls ...; hash 488aa2ef",
          "rpg-host: 2815 frames, 93.833 s simulated, ... s wall (the application quit)"},
         true},
        {"another hash", {"rpg-host: normal battle 2783 steps ...; hash 488aa2ee"}, false},
        {"a hash cut short", {"rpg-host: normal battle 2783 steps ...; hash 488aa2e"}, false},
        {"another step count", {"rpg-host: normal battle 2782 steps ..."}, false},
        {"out of order", {"rpg-host: 2815 frames, ...", "rpg-host: normal battle 2783 steps ..."}, false},
        {"only gaps", {"..."}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Quote quote{"README.md", "{}", 1, {}};
        for (const std::string& line : c.quoted)
            quote.lines.push_back({static_cast<int>(quote.lines.size()) + 2, line});
        const std::string problems = Check(quote, output);
        EXPECT_EQ(problems.empty(), c.holds) << problems;
    }
    // A failure names the file and line and shows what the run printed instead.
    Quote changed{"README.md", "{}", 1, {{7, "rpg-host: normal battle 2783 steps ...; hash 0000"}}};
    const std::string problems = Check(changed, output);
    EXPECT_NE(problems.find("README.md:7 quotes"), std::string::npos) << problems;
    EXPECT_NE(problems.find(output[2]), std::string::npos) << problems;
}

} // namespace

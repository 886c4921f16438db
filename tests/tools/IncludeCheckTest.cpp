// The header layering check `make test` runs: the repository passes it, and a header that
// includes a higher subsystem fails it, unless the pair is one the script allows.
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

struct CheckRun {
    int exitCode = -1;
    std::string output;
};

CheckRun Check(const std::string& tree, const rpgtest::TempDir& scratch) {
    const std::string script = std::string(RPG_SOURCE_DIR) + "/tools/check-includes.sh";
    const std::string out = (scratch.path() / "check-out.txt").string();
    const std::string command = "sh '" + script + "' '" + tree + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    CheckRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = rpgtest::ReadFile(out);
    return run;
}

TEST(IncludeCheckTest, TheRepositoryHasNoUpwardIncludeInAHeader) {
    const rpgtest::TempDir scratch;
    const CheckRun run = Check(RPG_SOURCE_DIR, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(IncludeCheckTest, AnUpwardIncludeInAHeaderFailsUnlessItsPairIsAllowed) {
    const rpgtest::TempDir tree;
    const rpgtest::TempDir scratch;
    // Allowed: the battle logic's presentation, the root object, a lower or a platform header.
    tree.Write("battle/Calls.h", "#include \"presentation/EffectManager.h\"\n");
    tree.Write("fighter/Root.h", "#include \"app/GameMgr.h\"\n");
    tree.Write("skills/Down.h", "#include \"actors/ActorData.h\"\n#include \"platform/engine/Vector3.h\"\n");
    // A source may reach up.
    tree.Write("foundation/Tool.cpp", "#include \"app/FirstPkgAsset.h\"\n");
    const CheckRun clean = Check(tree.path().string(), scratch);
    EXPECT_EQ(clean.exitCode, 0) << clean.output;

    tree.Write("skills/Row.h", "// a row\n#pragma once\n\n  #  include \"presentation/EffectData.h\"\n");
    tree.Write("foundation/Tool.h", "#include \"app/GameState.h\"\n");
    const CheckRun dirty = Check(tree.path().string(), scratch);
    EXPECT_EQ(dirty.exitCode, 1);
    EXPECT_NE(dirty.output.find("skills/Row.h:4: includes presentation/EffectData.h"), std::string::npos)
        << dirty.output;
    EXPECT_NE(dirty.output.find("foundation/Tool.h:1: includes app/GameState.h"), std::string::npos) << dirty.output;
    EXPECT_EQ(dirty.output.find("battle/Calls.h"), std::string::npos) << dirty.output;
}

} // namespace

#pragma once
// A headless session on the demo scene with a fresh data folder, and a helper that plays a
// script on it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "runner/ScriptRunner.h"
#include "runner/Session.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace runner_test {

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest() {
        runner::Session::Config config;
        config.dataDir = data.path() / "data";
        config.shotsDir = data.path() / "shots";
        std::filesystem::create_directories(config.dataDir);
        session = std::make_unique<runner::Session>(config);
        session->startGame(runner::Start::TestScene);
        session->frames(1);
    }

    // Plays `text`; parse errors fail the test. `output` receives the failure messages.
    runner::ScriptOutcome play(const std::string& text) {
        runner::ParsedScript script = runner::parseScript(text);
        EXPECT_FALSE(script.error) << script.error->line << ": " << script.error->message;
        output.str("");
        return runner::runScript(*session, script.commands, "test", output);
    }
    runner::Json dump() const { return session->dump(); }

    testing_support::TempDir data;
    testing_support::QuietLog quiet;
    std::unique_ptr<runner::Session> session;
    std::ostringstream output;
};

}  // namespace runner_test

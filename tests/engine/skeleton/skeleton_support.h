#pragma once
// Helpers of the skeleton tests: data read from JSON text written in the test, log capture,
// and the test data folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string dataDir() {
    return std::string(AMBER_SOURCE_DIR) + "/tests/data/skeleton/";
}

// Data from `json`, which the test expects to be valid.
inline std::shared_ptr<const engine::SkeletonData> makeData(
    const std::string& json, std::shared_ptr<const engine::Atlas> atlas = nullptr, float scale = 1) {
    auto data = engine::readSkeletonJson(json, std::move(atlas), scale, "test");
    EXPECT_TRUE(data) << "the test's skeleton does not read";
    return data;
}

// Mutes the log and collects what is written while it lives.
class LogCapture {
public:
    LogCapture() : _echo(engine::LogRecord::getInstance().echoToStderr()) {
        engine::LogRecord::getInstance().setEchoToStderr(false);
        engine::LogRecord::getInstance().setSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() {
        engine::LogRecord::getInstance().setSink(nullptr);
        engine::LogRecord::getInstance().setEchoToStderr(_echo);
    }
    const std::vector<std::string>& lines() const { return _lines; }
    std::string joined() const {
        std::string all;
        for (const auto& l : _lines) all += l + "\n";
        return all;
    }

private:
    bool _echo;
    std::vector<std::string> _lines;
};

}  // namespace skeleton_test

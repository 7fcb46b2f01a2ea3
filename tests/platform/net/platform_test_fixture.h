#pragma once

// A fresh game for a platform-client test: an empty runtime, its own data folder and settings, the
// platform's static state back at its defaults, no traffic beyond this machine, and helpers that
// run frames until something has happened.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/net/http_client.h"
#include "engine/net/url_policy.h"
#include "engine/time/time.h"
#include "platform/net/advertisement_receiver.h"
#include "platform/net/aws_wrapper.h"
#include "platform/net/badge_controller.h"
#include "platform/net/current_crewer.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"
#include "tests/support/platform_statics.h"

namespace testing_support {

class PlatformTest : public HeadlessTest {
protected:
    void SetUp() override {
        engine::SetLoopbackOnly(true);
        HeadlessTest::SetUp();
        engine::Random::Seed(1234);
        ResetPlatformStatics();
    }

    void TearDown() override {
        HeadlessTest::TearDown();
        Tarkel::Net::WebComms::UnInit();
        Tarkel::Net::AWSWrapper::onApiCallFinished.Clear();
    }

    // Runs frames of `step` seconds until done() holds; gives up after `maxFrames` frames or ten
    // seconds of real time (replies come from a server thread, so the loop also waits a little).
    // A longer pause per frame makes game time follow real time more closely, for tests that
    // measure delays between replies.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000, float step = 1.0f / 60,
                  std::chrono::microseconds pause = std::chrono::microseconds(200)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            engine::Runtime::Step(step);
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(pause);
        }
        return done();
    }

    // The game's data folder, fresh for each test.
    FreshDataFolder folder;
};

}  // namespace testing_support

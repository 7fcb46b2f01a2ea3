/*
 * Judges a sorting job by two shares, dirt cubes in the dirt truck and rocks in the rock truck,
 * each measured against its checker's total. A check that is switched off passes by itself, and
 * the verdict needs both.
 */
#include "game/objectives/done_right.h"

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "game/objectives/dirt_status_checker.h"
#include "game/objectives/rock_status_checker.h"

namespace game {

GB_REGISTER_COMPONENT(DoneRight);

namespace {
// Writes up to seven significant digits without trailing zeros, so 0.5 gives "0.5" and 1.0 gives
// "1".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}
}  // namespace

bool DoneRight::CheckCorrectness() {
    float dirtShare = 1.0f;
    if (checkDirt) {
        if (const DirtStatusChecker* dirt = DirtStatusChecker::instance()) {
            // Both counts are cast first, as integer division would turn 27 of 30 into 0 instead
            // of 0.9.
            dirtShare =
                static_cast<float>(dirt->dirtCubesInDirtTruck) / static_cast<float>(dirt->totalNumberOfDirtCubes);
        } else {
            engine::Log::Warning("DoneRight: the scene has no DirtStatusChecker; no dirt counts as loaded");
            dirtShare = 0.0f;
        }
    }
    // Out of 30 cubes, 27 just pass with 0.9, while 26 give about 0.867 and do not.
    if (!checkDirt || dirtShare >= 0.9f) dirtCorrect = true;

    float rockShare = 1.0f;
    if (checkRocks) {
        if (const RockStatusChecker* rocks = RockStatusChecker::instance()) {
            engine::Log::Info(std::to_string(rocks->rocksInRockTruck) + "   " +
                              std::to_string(rocks->totalNumberOfRocks));
            rockShare = static_cast<float>(rocks->rocksInRockTruck) / static_cast<float>(rocks->totalNumberOfRocks);
        } else {
            engine::Log::Warning("DoneRight: the scene has no RockStatusChecker; no rock counts as loaded");
            rockShare = 0.0f;
        }
        if (rockShare >= 0.9f) rockCorrect = true;
    } else {
        rockCorrect = true;
    }
    engine::Log::Info("DirtPercent: " + Number(dirtShare));
    engine::Log::Info("RockPercent: " + Number(rockShare));
    return dirtCorrect && rockCorrect;
}

}  // namespace game

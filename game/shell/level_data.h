#pragma once
#include <string>
#include <vector>

#include "engine/core/field_visitor.h"

namespace game {

// One level's progress: the members of a level object in "data.json", in file order.
struct LevelData {
    bool isLocked = false;
    std::string levelName;
    int numberOfStars = 0;
    bool playedOnce = false;
    GB_RECORD(isLocked, levelName, numberOfStars, playedOnce)
};

// The root object of "data.json".
struct Levels {
    std::vector<LevelData> levels;
    GB_RECORD(levels)
};

// How a finished or failed level hands its result to the result scene. Lives for the whole
// process and is never written to a file.
struct LevelDoneData {
    static inline std::string levelIdentifier;
    static inline bool damageStar = false;
    static inline bool timeStar = false;
    static inline bool correctStar = false;
    // Minutes (0..59) and seconds (0..59) of the level's stopwatch.
    static inline int minutes = 0;
    static inline int seconds = 0;
    static inline bool isFail = false;
    static inline bool isWaterFailState = false;
};

}  // namespace game

#pragma once
#include <string>

#include "game/shell/data_controller.h"

namespace game {

// The live progress store, with its file read; nullptr, with a warning naming who asked, when
// the game has none.
//
// A selection screen started on its own (a developer run, a test) builds its buttons in the same
// creation step as its store, before the store's first frame reads "data.json". A store asked
// for records in that state would create them one by one and save a file holding only those,
// over the player's progress; so a store whose list is still empty reads its file first.
DataController* ReadyProgressStore(const std::string& askedBy);

}  // namespace game

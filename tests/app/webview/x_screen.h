#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What an X display shows: its root window as RGBA rows from the top. False when the display
// cannot be read. (The X headers stay in x_screen.cpp: their macros clash with GoogleTest's.)
bool GrabXScreen(const std::string& display, int& width, int& height, std::vector<unsigned char>& rgba);

}  // namespace testing_support

#pragma once
// A folder of its own for a fuzz target that reads through files, in memory when the machine
// has /dev/shm, so the saves' fsync costs nothing. Emptied by Clear between inputs.
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path ScratchFolder(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("gb-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

inline void ClearFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry, ec);
}

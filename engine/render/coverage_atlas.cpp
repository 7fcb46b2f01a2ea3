/*
 * Packs rectangles left to right on horizontal shelves in a square byte image and tracks which
 * rows need uploading. Allocate only moves the packing cursor; Write then copies the pixels and
 * widens the dirty range. Space comes back only through Clear, which ends the use of earlier
 * regions.
 */
#include "engine/render/coverage_atlas.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {

namespace {
constexpr int kSolid = 4;
constexpr int kBorder = 1;
std::atomic<uint64_t> lastGeneration{0};
}  // namespace

CoverageAtlas::CoverageAtlas(int size) : side(std::max(size, 64)) { Clear(); }

void CoverageAtlas::Clear() {
    data.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    for (int y = 0; y < kSolid; ++y)
        std::memset(&data[static_cast<size_t>(y) * static_cast<size_t>(side)], 255, kSolid);
    shelfX = kSolid + kBorder;
    shelfY = 0;
    shelfHeight = kSolid;
    gen = ++lastGeneration;
    // The whole image is dirty because old texels were zeroed too.
    dirtyLo = 0;
    dirtyHi = side;
}

bool CoverageAtlas::Allocate(int width, int height, Region& out) {
    if (width <= 0 || height <= 0) {
        out = {0, 0, 0, 0};
        return true;
    }
    const int w = width + kBorder, h = height + kBorder;
    if (w > side || h > side) return false;
    // Starts a new shelf when the row is full: with side 64 and shelfX 5, width 60 needs 61
    // columns, so y moves from 0 to 5.
    if (shelfX + w > side) {
        shelfY += shelfHeight + kBorder;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h > side) return false;
    out = {shelfX, shelfY, width, height};
    shelfX += w;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

void CoverageAtlas::Write(const Region& r, const uint8_t* coverage, int stride) {
    if (r.width <= 0 || r.height <= 0) return;
    for (int y = 0; y < r.height; ++y)
        std::memcpy(&data[static_cast<size_t>(r.y + y) * static_cast<size_t>(side) + static_cast<size_t>(r.x)],
                    coverage + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(r.width));
    dirtyLo = std::min(dirtyLo, r.y);
    dirtyHi = std::max(dirtyHi, r.y + r.height);
}

}  // namespace engine

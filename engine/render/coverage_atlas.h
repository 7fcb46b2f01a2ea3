#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// One 8-bit coverage texture holding the UI's glyphs and rasterised sprites, packed in
// shelves. Texel (x, y) has texture coordinates ((x + 0.5) / size, (y + 0.5) / size); row 0 is
// uploaded first. A 4x4 block of full coverage at the origin serves solid rectangles.
class CoverageAtlas {
public:
    struct Region {
        int x = 0, y = 0, width = 0, height = 0;
    };

    explicit CoverageAtlas(int size = 2048);

    // Reserves a width x height block (with a blank border); false when the atlas is full.
    bool Allocate(int width, int height, Region& out);
    // Copies rows of coverage (width bytes each, stride apart) into a region.
    void Write(const Region& region, const uint8_t* coverage, int stride);
    // Forgets every region (the solid block stays); generation() grows.
    void Clear();

    int size() const { return side; }
    const std::vector<uint8_t>& pixels() const { return data; }
    // New with every Clear and unique among all atlases of the process (a window opened again
    // has an atlas of its own), so caches of regions know when theirs are gone.
    uint64_t generation() const { return gen; }
    // Rows written since the last MarkUploaded: [dirtyBegin, dirtyEnd).
    int dirtyBegin() const { return dirtyLo; }
    int dirtyEnd() const { return dirtyHi; }
    void MarkUploaded() { dirtyLo = side, dirtyHi = 0; }

    // Texture coordinates of the middle of the solid block.
    float solidU() const { return 2.0f / static_cast<float>(side); }
    float solidV() const { return 2.0f / static_cast<float>(side); }

private:
    int side;
    std::vector<uint8_t> data;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    uint64_t gen = 0;
    int dirtyLo = 0, dirtyHi = 0;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextureFilter { Linear, Point };
enum class TextureWrap { Repeat, Clamp };

// An RGBA picture the renderer samples: 8 bits per channel, rows from top to bottom. Shared
// through shared_ptr; the renderer uploads it again whenever its version changes.
class Texture {
public:
    // A texture of the given pixels (width * height * 4 bytes); nullptr when the sizes disagree.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    // Decodes PNG or JPEG bytes (downloaded pictures); nullptr with the reason in error when
    // the bytes are not a picture or the picture is larger than kMaxSide on a side.
    static std::shared_ptr<Texture> FromEncoded(std::string_view bytes, std::string name = {},
                                                std::string* error = nullptr);
    // A 1x1 texture of one colour (0..255 per channel).
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    static constexpr int kMaxSide = 8192;

    std::string name;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;

    int width() const { return w; }
    int height() const { return h; }
    const std::vector<uint8_t>& pixels() const { return data; }
    // Replaces the picture; false (and nothing changed) when the sizes disagree.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // RGBA of one pixel, x from the left and y from the top; zero outside.
    uint32_t GetPixel(int x, int y) const;

    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }

    Texture();

private:
    int w = 0, h = 0;
    std::vector<uint8_t> data;
    uint64_t id = 0;
    uint64_t version = 1;
};

// Textures by name: the game's built-in pictures ("White", "ParticleDot") and any that code
// registers (downloaded pictures kept for reuse).
class TextureLibrary {
public:
    static void Register(std::string name, std::shared_ptr<Texture> texture);
    // The texture with that name, or nullptr.
    static std::shared_ptr<Texture> Find(std::string_view name);
    // Forgets registered textures; the built-in ones stay.
    static void Clear();
};

}  // namespace engine

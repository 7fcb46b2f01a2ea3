/*
 * Makes RGBA pictures from raw pixels, a single colour or an encoded image, and keeps a table of
 * them by name. The ways of making one all end in SetPixels, which alone checks the size and
 * stores the bytes, so a failed check comes back to the caller as a null texture. Lookup tries the
 * registered textures first and then two built-in ones, which are made on demand and live outside
 * the table.
 */
#include "engine/render/texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <map>

namespace engine {
namespace {

// Atomic, so textures constructed on different threads still get different ids.
std::atomic<uint64_t> nextTextureId{1};

// The map is built on first use, so it is ready even for a call made during static initialisation.
// The transparent comparator lets Find search by string_view without building a string.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Registered() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    return textures;
}

// A soft round dot: white with alpha falling off towards the rim, for particles.
std::shared_ptr<Texture> MakeParticleDot() {
    const int size = 64;
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the dot symmetric:
            // x = 0 gives -0.984 and x = 63 gives +0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // A smoothstep curve, flat at both ends, so neither the centre nor the rim shows an
            // edge: a = 0.5 gives 128, a = 0.25 gives 40. The corners lie beyond distance 1 and
            // were clamped to 0.
            p[3] = static_cast<uint8_t>(std::lround(255.0f * a * a * (3.0f - 2.0f * a)));
        }
    return Texture::FromPixels(size, size, std::move(px), "ParticleDot");
}

std::shared_ptr<Texture> BuiltIn(std::string_view name) {
    static const auto white = Texture::Solid(255, 255, 255);
    static const auto dot = MakeParticleDot();
    if (name == "White") return white;
    if (name == "ParticleDot") return dot;
    return nullptr;
}

}  // namespace

Texture::Texture() : id(nextTextureId++) {}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    auto t = std::make_shared<Texture>();
    if (!t->SetPixels(width, height, std::move(rgba))) return nullptr;
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto t = FromPixels(1, 1, {r, g, b, a});
    t->filter = TextureFilter::Point;
    return t;
}

std::shared_ptr<Texture> Texture::FromEncoded(std::string_view bytes, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Texture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no picture data");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return fail("picture data too large");
    const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header is read first so that a hostile file cannot make the decoder allocate what it claims.
    if (!stbi_info_from_memory(raw, length, &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        return fail(std::string("cannot decode picture: ") + (reason ? reason : "unknown format"));
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return fail("picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
                    std::to_string(kMaxSide) + " on a side");
    // The final 4 makes stb_image return four channels whatever the file holds, which matches the
    // byte count SetPixels demands; channels still receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(raw, length, &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return fail(std::string("cannot decode picture: ") + (reason ? reason : "unknown error"));
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    if (error) error->clear();
    return FromPixels(w, h, std::move(rgba), std::move(name));
}

// Both checks come before any write, so a refused call leaves the old picture and version as they
// were. A 2x3 picture needs exactly 24 bytes.
bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    w = width;
    h = height;
    data = std::move(rgba);
    ++version;
    return true;
}

// Red lands in the top byte and alpha in the lowest: 255, 128, 0, 255 gives 0xFF8000FF. Outside
// the picture the result is 0, the same as a fully transparent black pixel.
uint32_t Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    const uint8_t* p = &data[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void TextureLibrary::Register(std::string name, std::shared_ptr<Texture> texture) {
    if (!texture) {
        Registered().erase(name);
        return;
    }
    Registered()[std::move(name)] = std::move(texture);
}

// A texture registered as "White" or "ParticleDot" hides the built-in one until it is unregistered
// or the table is cleared.
std::shared_ptr<Texture> TextureLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& textures = Registered();
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    return BuiltIn(name);
}

void TextureLibrary::Clear() { Registered().clear(); }

}  // namespace engine

/*
 * Paints the medal and advertisement pictures into memory pixel by pixel and builds the two web
 * pages as strings. Each picture call creates its own Canvas, paints shapes on it from back to
 * front, and hands the finished buffer to stb_image_write to get PNG bytes. Painting replaces a
 * pixel outright, with no blending, so the order of the drawing calls decides what is in front.
 * Nothing is kept between calls.
 */
#include "app/groundbreaker-devserver/dev_pictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace devserver {
namespace {

struct Rgb {
    unsigned char r, g, b;
};

// The buffer holds RGBA rows from the top down. It starts as all zeros, which is fully
// transparent, and a pixel turns opaque only when painted, so the corners around a medal stay
// transparent.
class Canvas {
public:
    Canvas(int width, int height) : w(width), h(height), pixels(static_cast<std::size_t>(width * height * 4), 0) {}

    // Covers x0 up to but not including x1, and likewise for y, clipped to the canvas. An empty or
    // reversed range paints nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) Set(x, y, c);
    }
    // A pixel belongs to the disc when its centre, half a pixel in from its corner, lies within
    // the radius. Only canvas pixels are visited, so a disc may reach past the edge.
    void Disc(double cx, double cy, double radius, Rgb c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Set(x, y, c);
    }
    // A thick segment from (x0, y0) to (x1, y1).
    void Bar(double x0, double y0, double x1, double y1, double thickness, Rgb c) {
        const double dx = x1 - x0, dy = y1 - y0;
        // The lower bound avoids a division by zero when both ends coincide; the bar then becomes
        // a disc.
        const double length2 = std::max(1e-9, dx * dx + dy * dy);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Projects the pixel centre onto the segment, and the clamp rounds the ends. For a
                // bar from (0, 0) to (10, 0) of thickness 4, pixel (11, 0) gives t = 1.15, clamped
                // to 1, and a distance of about 1.58, so it is painted.
                const double t = std::clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / length2, 0.0, 1.0);
                if (std::hypot(x + 0.5 - (x0 + t * dx), y + 0.5 - (y0 + t * dy)) <= thickness / 2) Set(x, y, c);
            }
        }
    }
    // Does no range check: callers must pass a position inside the canvas, as the clipped loops
    // above do.
    void Set(int x, int y, Rgb c) {
        unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    std::string Png() const {
        std::string png;
        stbi_write_png_to_func(
            [](void* context, void* data, int size) {
                static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                           static_cast<std::size_t>(size));
            },
            &png, w, h, 4, pixels.data(), w * 4);
        return png;
    }

    const int w, h;

private:
    std::vector<unsigned char> pixels;
};

constexpr Rgb kSky{120, 200, 245};
constexpr Rgb kFrame{242, 140, 40};
constexpr Rgb kYellow{250, 205, 30};
constexpr Rgb kDark{40, 40, 48};
constexpr Rgb kGround{150, 105, 60};

// An excavator facing right whose tracks stand on `groundY`, `size` pixels tall.
void Excavator(Canvas& c, double left, double groundY, double size) {
    // Offsets below are in hundredths of the size. At size 120, s is 1.2 and the bucket ends 162 *
    // 1.2 = 194.4 pixels right of `left`.
    const double s = size / 100.0;
    c.Fill(static_cast<int>(left), static_cast<int>(groundY - 18 * s), static_cast<int>(left + 90 * s),
           static_cast<int>(groundY), kDark);
    for (int i = 0; i < 4; ++i) c.Disc(left + (12 + 22 * i) * s, groundY - 9 * s, 7 * s, {90, 90, 100});
    c.Fill(static_cast<int>(left + 10 * s), static_cast<int>(groundY - 55 * s), static_cast<int>(left + 80 * s),
           static_cast<int>(groundY - 18 * s), kYellow);
    c.Fill(static_cast<int>(left + 15 * s), static_cast<int>(groundY - 85 * s), static_cast<int>(left + 45 * s),
           static_cast<int>(groundY - 55 * s), kYellow);
    c.Fill(static_cast<int>(left + 20 * s), static_cast<int>(groundY - 80 * s), static_cast<int>(left + 40 * s),
           static_cast<int>(groundY - 62 * s), {170, 220, 250});
    c.Bar(left + 70 * s, groundY - 45 * s, left + 120 * s, groundY - 95 * s, 12 * s, kYellow);
    c.Bar(left + 120 * s, groundY - 95 * s, left + 150 * s, groundY - 35 * s, 10 * s, kYellow);
    c.Disc(left + 150 * s, groundY - 28 * s, 12 * s, kDark);
}

}  // namespace

std::string MakeMedalPng(const std::string& name) {
    Rgb colour{90, 140, 220};
    // The first match wins and case matters, so a name holding both "bronze" and "gold" is bronze.
    if (name.find("bronze") != std::string::npos) {
        colour = {205, 127, 50};
    } else if (name.find("silver") != std::string::npos) {
        colour = {192, 192, 200};
    } else if (name.find("gold") != std::string::npos) {
        colour = {240, 200, 40};
    } else {
        const std::size_t hash = std::hash<std::string>{}(name);
        // Keeps each channel within 64 to 223. A hash of 0x030201 gives 65, 194 and 67.
        colour = {static_cast<unsigned char>(64 + hash % 160), static_cast<unsigned char>(64 + (hash >> 8) % 160),
                  static_cast<unsigned char>(64 + (hash >> 16) % 160)};
    }
    constexpr int kSize = 64;
    Canvas c(kSize, kSize);
    const Rgb ring{static_cast<unsigned char>(colour.r * 3 / 4), static_cast<unsigned char>(colour.g * 3 / 4),
                   static_cast<unsigned char>(colour.b * 3 / 4)};
    // The smaller disc must come second: radii 31 and 26 leave a ring 5 pixels wide.
    c.Disc(kSize / 2.0, kSize / 2.0, kSize / 2.0 - 1, ring);
    c.Disc(kSize / 2.0, kSize / 2.0, kSize / 2.0 - 6, colour);
    return c.Png();
}

std::string MakeAdPng(const std::string& name) {
    // The length test demands something before the suffix, so "-banner" alone gives a poster.
    const bool banner = name.size() > 7 && name.compare(name.size() - 7, 7, "-banner") == 0;
    Canvas c(banner ? 512 : 256, banner ? 128 : 256);
    const int frame = banner ? 6 : 10;
    c.Fill(0, 0, c.w, c.h, kFrame);
    c.Fill(frame, frame, c.w - frame, c.h - frame, kSky);
    // The ground line is 128 - 6 - 14 = 108 in a banner and 256 - 10 - 40 = 206 in a poster.
    const int ground = c.h - frame - (banner ? 14 : 40);
    c.Fill(frame, ground, c.w - frame, c.h - frame, kGround);
    if (banner) {
        Excavator(c, 30, ground, 90);
        // A pile of dirt and a row of cones make the rest of the banner.
        c.Disc(300, ground + 10, 40, kGround);
        for (int i = 0; i < 4; ++i) c.Bar(380 + 30 * i, ground, 380 + 30 * i, ground - 30, 12, kFrame);
    } else {
        Excavator(c, 30, ground, 120);
        c.Disc(200, ground + 20, 45, kGround);
    }
    return c.Png();
}

std::string SponsorPageHtml() {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Sponsor</title></head>\n"
           "<body style=\"margin:0;background:#E0127C;color:#FFE600;font-family:sans-serif\">\n"
           "<h1 style=\"margin:0;padding:40px\">Diggers for hire</h1>\n"
           "<p style=\"padding:0 40px;font-size:24px\">The sponsor's page of the development server.</p>\n"
           "</body></html>\n";
}

std::string PlatformPageHtml(bool hasZip, bool hasToken) {
    return std::string(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Jobyard</title></head>\n"
               "<body style=\"margin:0;background:#0B7A75;color:#FFFFFF;font-family:sans-serif\">\n"
               "<h1 style=\"margin:0;padding:40px\">Jobyard crew</h1>\n<p style=\"padding:0 40px\">") +
           (hasZip ? "Jobs near your postal code." : "Jobs everywhere.") + "</p>\n<p style=\"padding:0 40px\">" +
           (hasToken ? "Signed in." : "Not signed in.") + "</p>\n</body></html>\n";
}

}  // namespace devserver

// Sprites are drawn from signed distance functions evaluated in screen pixels, so every edge
// gets one pixel of anti-aliasing at any size. Shapes are built from a few primitives (boxes
// with rounded corners, ellipses, segments, polygons) combined with min and max; an outline of
// thickness t is the band -t < d <= 0 of the filled shape.
#include "engine/render/sprite_rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// A box of half size (hx, hy) with rounded corners of radius r, centred at the origin.
float RoundBox(float x, float y, float hx, float hy, float r) {
    r = std::min({r, hx, hy});
    const float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// An ellipse with semi-axes a, b (a first-order distance, exact on circles).
float Ellipse(float x, float y, float a, float b) {
    a = std::max(a, 1e-3f);
    b = std::max(b, 1e-3f);
    if (std::fabs(a - b) < 1e-4f) return Length(x, y) - a;
    const float k0 = Length(x / a, y / b);
    const float k1 = Length(x / (a * a), y / (b * b));
    if (k1 < 1e-6f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = Mathf::Clamp01(((px - ax) * dx + (py - ay) * dy) / std::max(dx * dx + dy * dy, 1e-9f));
    return Length(px - ax - dx * t, py - ay - dy * t);
}

float Polygon(float px, float py, const std::vector<Vector2>& v) {
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, Segment(px, py, v[j].x, v[j].y, v[i].x, v[i].y));
        if ((v[i].y > py) != (v[j].y > py) && px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

float Star(float x, float y, float outer, float innerFraction, int points) {
    points = std::clamp(points, 3, 32);
    std::vector<Vector2> v;
    const float inner = outer * Mathf::Clamp(innerFraction, 0.01f, 0.99f);
    for (int i = 0; i < points * 2; ++i) {
        const float angle = Mathf::PI * 0.5f + Mathf::PI * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({std::cos(angle) * r, std::sin(angle) * r});
    }
    return Polygon(x, y, v);
}

// A padlock in a w x h box with its origin at the bottom-left.
float Lock(float x, float y, float w, float h) {
    const float bodyTop = h * 0.6f;
    const float body = RoundBox(x - w * 0.5f, y - bodyTop * 0.5f, w * 0.5f, bodyTop * 0.5f, w * 0.1f);
    const float bar = w * 0.14f;
    const float outerR = w * 0.35f;
    const float midR = outerR - bar * 0.5f;
    // The shackle's arc centre sits so that the arc's top touches the top edge.
    const float cy = h - outerR;
    const float cx = w * 0.5f;
    float shackle;
    if (y >= cy) {
        shackle = std::fabs(Length(x - cx, y - cy) - midR) - bar * 0.5f;
    } else {
        const float legTop = cy, legBottom = bodyTop - h * 0.05f;
        const float legY = std::clamp(y, legBottom, legTop);
        const float left = Length(x - (cx - midR), y - legY) - bar * 0.5f;
        const float right = Length(x - (cx + midR), y - legY) - bar * 0.5f;
        shackle = std::min(left, right);
    }
    const float keyR = w * 0.08f;
    const float keyY = bodyTop * 0.55f;
    const float hole = Length(x - cx, y - keyY) - keyR;
    const float slot = RoundBox(x - cx, y - (keyY - keyR * 1.2f), keyR * 0.45f, keyR * 1.2f, 0.0f);
    const float keyhole = std::min(hole, slot);
    return std::max(std::min(body, shackle), -keyhole);
}

// An arrow pointing to +x along a box of length len and width wid, origin at the bottom-left.
float ArrowRight(float x, float y, float len, float wid) {
    const float headStart = len * 0.55f;
    const float half = wid * 0.5f;
    const std::vector<Vector2> v = {
        {0, half - wid * 0.2f}, {headStart, half - wid * 0.2f}, {headStart, 0},        {len, half},
        {headStart, wid},       {headStart, half + wid * 0.2f}, {0, half + wid * 0.2f}};
    return Polygon(x, y, v);
}

}  // namespace

float SpriteDistance(const SpriteRasterParams& p, float x, float y) {
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    const float cx = w * 0.5f, cy = h * 0.5f;
    const SpriteShape& s = p.shape;
    float thickness = s.thickness * p.lengthScale;
    float d = 0.0f;
    switch (s.kind) {
        case SpriteShapeKind::Rect:
            d = RoundBox(x - cx, y - cy, cx, cy, 0.0f);
            break;
        case SpriteShapeKind::Circle:
            d = Ellipse(x - cx, y - cy, cx, cy);
            break;
        case SpriteShapeKind::Ring:
            d = Ellipse(x - cx, y - cy, cx, cy);
            if (thickness <= 0.0f) thickness = std::min(cx, cy) * 0.2f;
            break;
        case SpriteShapeKind::Capsule:
            if (w >= h)
                d = Segment(x, y, cy, cy, w - cy, cy) - cy;
            else
                d = Segment(x, y, cx, cx, cx, h - cx) - cx;
            break;
        case SpriteShapeKind::Star:
            d = Star(x - cx, y - cy, std::min(cx, cy), s.innerRadius, s.points);
            break;
        case SpriteShapeKind::Lock:
            d = Lock(x, y, w, h);
            break;
        case SpriteShapeKind::Arrow:
            switch (s.direction) {
                case ArrowDirection::Right:
                    d = ArrowRight(x, y, w, h);
                    break;
                case ArrowDirection::Left:
                    d = ArrowRight(w - x, y, w, h);
                    break;
                case ArrowDirection::Up:
                    d = ArrowRight(y, x, h, w);
                    break;
                case ArrowDirection::Down:
                    d = ArrowRight(h - y, x, h, w);
                    break;
            }
            break;
        case SpriteShapeKind::RoundedPanel:
            d = RoundBox(x - cx, y - cy, cx, cy, std::min({p.cornerRadius, cx, cy}));
            break;
    }
    if (thickness > 0.0f) d = std::max(d, -(d + thickness));
    return d;
}

std::vector<uint8_t> RasterizeSprite(const SpriteRasterParams& p) {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(0, p.width)) * static_cast<size_t>(std::max(0, p.height)));
    for (int row = 0; row < p.height; ++row) {
        const float y = static_cast<float>(p.height - row) - 0.5f;
        for (int col = 0; col < p.width; ++col) {
            const float d = SpriteDistance(p, static_cast<float>(col) + 0.5f, y);
            out[static_cast<size_t>(row) * static_cast<size_t>(p.width) + static_cast<size_t>(col)] =
                static_cast<uint8_t>(std::lround(Mathf::Clamp01(0.5f - d) * 255.0f));
        }
    }
    return out;
}

}  // namespace engine

// UI geometry. Every graphic's local rectangle maps onto its four screen corners (an affine
// map, so rotated and scaled elements work), and everything an image or a label draws is
// described in 0..1 coordinates of its rectangle first. Sprites are rasterised for the pixel
// size they cover, rounded up in steps of about six percent so that an element being scaled
// by a tween does not rasterise anew every frame; when the atlas fills up it is cleared and
// the frame is built again.
#include "engine/render/ui_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/font.h"
#include "engine/render/label_layout.h"
#include "engine/render/sprite_rasterizer.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/sprites/sprite_registry.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/raw_image.h"
#include "engine/ui/widgets/text.h"

namespace engine {

namespace {

// QuantizeSize clamps to this, and the nine-slice radius is capped at 1024 / 2 - 2 = 510, so its
// sprite side 2 * 510 + 2 = 1022 stays below it too.
constexpr int kMaxSpriteSide = 1024;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Rounds a pixel size up to one of a few steps per octave.
int QuantizeSize(float pixels) {
    // The small epsilon keeps float noise from adding a pixel: 64.0005 stays 64 instead of
    // becoming 65. The result is at least 1, so a sliver still gets a sprite.
    const int n = std::max(1, static_cast<int>(std::ceil(pixels - 1e-3f)));
    if (n <= 16) return n;
    // The step is the largest power of two not above n / 16, which keeps the rounding below 1/16
    // of the size. For n = 101, n >> 4 is 6, the step becomes 4 and the result is 104; 100 stays
    // 100.
    int step = 1;
    while ((n >> 4) >= step * 2) step *= 2;
    // Above the cap, the 1024 texel sprite is stretched over the larger element.
    return std::min(kMaxSpriteSide, (n + step - 1) / step * step);
}

// Corners run bottom-left, top-left, top-right, bottom-right. A level bottom edge and an upright
// left edge are enough, because the map is affine. AddText rounds glyph positions only when this
// holds.
bool AxisAligned(const std::array<Vector3, 4>& c) {
    return std::fabs(c[0].y - c[3].y) < 1e-3f && std::fabs(c[0].x - c[1].x) < 1e-3f;
}

}  // namespace

// Maps 0..1 coordinates of a rectangle onto the screen.
struct UIMeshBuilder::Mapping {
    // The screen position of sub's lower-left corner and the full screen extent of its two sides,
    // so (1, 1) lands on the opposite corner.
    Vector2 origin, axisU, axisV;
    // corners belong to rect, and sub is a part of it in the same local units. With rect.x = -50,
    // width 100 and sub.x = -25, width 50, u0 is 0.25 and su is 0.5. Corner 2 is not read, since
    // three corners fix an affine map. A rectangle without width or height collapses to a zero
    // axis instead of dividing by zero.
    Mapping(const std::array<Vector3, 4>& corners, const Rect& rect, const Rect& sub) {
        const Vector2 ll{corners[0].x, corners[0].y};
        const Vector2 du{corners[3].x - ll.x, corners[3].y - ll.y};
        const Vector2 dv{corners[1].x - ll.x, corners[1].y - ll.y};
        const float u0 = rect.width != 0 ? (sub.x - rect.x) / rect.width : 0.0f;
        const float v0 = rect.height != 0 ? (sub.y - rect.y) / rect.height : 0.0f;
        const float su = rect.width != 0 ? sub.width / rect.width : 0.0f;
        const float sv = rect.height != 0 ? sub.height / rect.height : 0.0f;
        origin = ll + du * u0 + dv * v0;
        axisU = du * su;
        axisV = dv * sv;
    }
    Vector2 operator()(float u, float v) const { return origin + axisU * u + axisV * v; }
    // Measured along the axis, so a rotated element reports its true size in screen pixels and not
    // that of its bounding box.
    float pixelWidth() const { return axisU.magnitude(); }
    float pixelHeight() const { return axisV.magnitude(); }
};

std::vector<Vector2> RadialFillPolygon(float amount, int origin, bool clockwise) {
    std::vector<Vector2> fan;
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f) return fan;
    const Vector2 c{0.5f, 0.5f};
    // A full turn needs no angles: the four corners, with the first repeated to close the fan,
    // give four triangles whatever the origin and direction.
    if (amount >= 1.0f) return {c, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Start angles in degrees, counter-clockwise from the right, indexed by origin; an origin
    // outside 0..3 is clamped.
    const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;
    // Scales the direction until its larger component is 0.5, which puts the point on the edge of
    // the square. At 45 degrees both components are 0.707, t is 0.707 and the point is (1, 1).
    auto edgePoint = [&](float deg) {
        const float r = deg * Mathf::Deg2Rad;
        const float x = std::cos(r), y = std::sin(r);
        const float t = 0.5f / std::max(std::fabs(x), std::fabs(y));
        return Vector2{c.x + x * t, c.y + y * t};
    };
    // Angles travelled from the start. Each square corner inside the sweep must become a point, or
    // the fan would cut straight across it. For amount 0.25, origin 2, clockwise, the sweep is 90;
    // corner 45 lies 45 along and is kept, while corner 135 lies 315 along and is dropped. The
    // edge points are (0.5, 1), (1, 1) and (1, 0.5).
    std::vector<float> along = {0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float delta = Mathf::Repeat((corner - start) * dir, 360.0f);
        if (delta > 0.0f && delta < sweep) along.push_back(delta);
    }
    // The corners were visited in a fixed order, not in the order the sweep meets them. The end of
    // the sweep exceeds every kept angle, so it can follow the sort.
    std::sort(along.begin(), along.end());
    along.push_back(sweep);
    fan.push_back(c);
    for (float a : along) fan.push_back(edgePoint(start + dir * a));
    return fan;
}

UIMeshBuilder::UIMeshBuilder(int atlasSize) : coverage(atlasSize) {}

// BuildOnce empties out first, so nothing from a failed attempt is mixed with the second one. If
// the second attempt fails too, out keeps what was built before the item that did not fit.
void UIMeshBuilder::Build(const std::vector<UIDrawItem>& items, UIGeometry& out) {
    if (BuildOnce(items, out)) return;
    // The atlas ran out of room: start it afresh with only what this frame needs.
    coverage.Clear();
    if (!BuildOnce(items, out)) Log::Warning("UI: the glyph and sprite atlas is too small for this frame");
}

// Makes the last command fit the triangles about to be added. It must run before indices are
// appended, because callers add to the indexCount of the last command. Only the last command is
// considered for merging, which keeps the draw order of the items.
void UIMeshBuilder::Begin(UIGeometry& out, const std::shared_ptr<Texture>& texture, const UIDrawItem& item,
                          bool solid) {
    const auto first = static_cast<uint32_t>(out.indices.size());
    solid = solid && !texture;
    if (!out.commands.empty()) {
        UIDrawCommand& last = out.commands.back();
        // The clip rectangles matter only when clipping is on, so unclipped items merge whatever
        // their clipRect holds.
        const bool sameClip = last.clipped == item.clipped && (!item.clipped || last.clip == item.clipRect);
        if (last.texture == texture && sameClip && last.solid == solid) return;
        // The last command has no triangles yet, so it is redefined in place. This happens when
        // AddImage opens an ordinary command and then finds that the image is solid.
        if (last.indexCount == 0) {
            last = {texture, first, 0, item.clipped, item.clipRect, solid};
            return;
        }
    }
    out.commands.push_back({texture, first, 0, item.clipped, item.clipRect, solid});
}

// Returns false as soon as a sprite or glyph finds no room in the atlas; items that draw nothing
// count as success.
bool UIMeshBuilder::BuildOnce(const std::vector<UIDrawItem>& items, UIGeometry& out) {
    out.Clear();
    // Cached regions are places in one generation of the atlas. Once the generation differs, those
    // places may hold other pixels, so the cache has to go before any lookup.
    if (spritesGeneration != coverage.generation()) {
        sprites.clear();
        spritesGeneration = coverage.generation();
    }
    for (const UIDrawItem& item : items) {
        if (!item.visible || !item.graphic || item.groupAlpha <= 0.0f) continue;
        if (item.clipped && (item.clipRect.width <= 0 || item.clipRect.height <= 0)) continue;
        if (auto* image = dynamic_cast<Image*>(item.graphic)) {
            if (!AddImage(item, *image, out)) return false;
        } else if (auto* text = dynamic_cast<Text*>(item.graphic)) {
            if (!AddText(item, *text, out)) return false;
        } else if (auto* raw = dynamic_cast<RawImage*>(item.graphic)) {
            // Cannot run out of room: a raw image uses its own texture or the atlas's solid spot
            // and allocates nothing.
            AddRawImage(item, *raw, out);
        }
    }
    // Commands can stay empty, for example after a fill amount of 0 or a label made only of
    // spaces.
    std::erase_if(out.commands, [](const UIDrawCommand& c) { return c.indexCount == 0; });
    return true;
}

// The pointer leads into a std::map, whose elements do not move on insertion, so it holds until
// BuildOnce clears the cache. nullptr means that the atlas is full.
const CoverageAtlas::Region* UIMeshBuilder::SpriteRegion(const SpriteRasterParams& p) {
    const SpriteShape& s = p.shape;
    // Lengths are compared in quarter pixels and the inner radius in thousandths, so tiny
    // differences share a sprite: corner radii 8.0 and 8.1 both give 32. Colour is absent because
    // the atlas holds coverage only and the vertices carry the tint.
    const SpriteKey key{static_cast<int>(s.kind),
                        p.width,
                        p.height,
                        static_cast<int>(std::lround(s.thickness * p.lengthScale * 4.0f)),
                        static_cast<int>(std::lround(p.cornerRadius * 4.0f)),
                        s.points,
                        static_cast<int>(std::lround(s.innerRadius * 1000.0f)),
                        static_cast<int>(s.direction)};
    if (auto it = sprites.find(key); it != sprites.end()) return &it->second;
    CoverageAtlas::Region region;
    if (!coverage.Allocate(p.width, p.height, region)) return nullptr;
    const std::vector<uint8_t> pixels = RasterizeSprite(p);
    coverage.Write(region, pixels.data(), p.width);
    return &sprites.emplace(key, region).first->second;
}

// Returns false only when the atlas is full. Every early exit for an image with nothing to show
// returns true, or Build would clear the atlas for no reason.
bool UIMeshBuilder::AddImage(const UIDrawItem& item, Image& image, UIGeometry& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) return true;
    const Rect rect = rt->rect();
    const Rect drawRect = image.DrawRect();
    if (rect.width <= 0 || rect.height <= 0 || drawRect.width <= 0 || drawRect.height <= 0) return true;
    Color color = image.DrawColor();
    color.a *= item.groupAlpha;
    if (color.a <= 0.0f) return true;
    const Mapping map(item.corners, rect, drawRect);
    const float pw = map.pixelWidth(), ph = map.pixelHeight();
    // Also keeps the divisions by pw and ph below away from zero.
    if (pw < 0.01f || ph < 0.01f) return true;

    const SpriteShape* found = image.sprite.empty() ? nullptr : SpriteRegistry::Find(image.sprite);
    if (!found && !image.sprite.empty()) {
        // Build may run every frame, so the set lives across calls and each missing name is logged
        // once.
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(image.sprite).second)
            Log::Warning("UI: sprite " + image.sprite + " not found; " + image.sceneObject().name +
                         " draws a plain rectangle");
    }
    const SpriteShape shape = found ? *found : SpriteShape{};
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const float atlasSize = static_cast<float>(coverage.size());

    // vertex and quad below rely on this: quad adds its six indices to whichever command is last.
    Begin(out, nullptr, item);
    auto vertex = [&](Vector2 p, float u, float v) {
        out.vertices.push_back({p.x, p.y, u, v, rgba[0], rgba[1], rgba[2], rgba[3]});
        return static_cast<uint32_t>(out.vertices.size() - 1);
    };
    // Takes the corners in the order bottom-left, top-left, top-right, bottom-right and splits the
    // quad along the a-c diagonal.
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
        out.commands.back().indexCount += 6;
    };

    const bool solid = shape.kind == SpriteShapeKind::Rect && shape.thickness <= 0.0f;
    const bool filled = image.type == ImageType::Filled;
    // Pixels per native unit, taken from the tighter axis so that thickness has one scale in both
    // directions. A 100 x 100 shape drawn at 200 x 50 gets min(2, 0.5) = 0.5.
    const float scale = std::min(pw / std::max(shape.nativeSize.x, 1e-3f), ph / std::max(shape.nativeSize.y, 1e-3f));

    // Nine-slice for stretched rounded shapes: the corners keep their pixel size.
    const bool nineSlice =
        !filled && (shape.kind == SpriteShapeKind::RoundedPanel || shape.kind == SpriteShapeKind::Capsule);
    if (nineSlice) {
        // Screen pixels per local unit, which turns the shape's corner radius into pixels.
        const float canvasScale = rect.height != 0 ? ph / drawRect.height : 1.0f;
        float radius =
            shape.kind == SpriteShapeKind::Capsule ? std::min(pw, ph) * 0.5f : shape.cornerRadius * canvasScale;
        // Half of each side is the limit at which opposite corners touch; a larger radius would
        // make them overlap.
        radius = std::min({radius, pw * 0.5f, ph * 0.5f, static_cast<float>(kMaxSpriteSide / 2 - 2)});
        const int r = std::max(1, static_cast<int>(std::ceil(radius)));
        // Two corners of r texels plus two texels in the centre. For r = 8 the side is 18 and each
        // full margin is 9, so the inner cuts meet between the centre texels and the stretched
        // parts repeat that one line.
        const int side = 2 * r + 2;
        SpriteRasterParams params{
            .shape = shape, .width = side, .height = side, .lengthScale = scale, .cornerRadius = radius};
        // Capsules are rasterised as rounded panels as well; the kind is part of the cache key, so
        // the two can share a sprite.
        params.shape.kind = SpriteShapeKind::RoundedPanel;
        const CoverageAtlas::Region* region = SpriteRegion(params);
        if (!region) return false;
        // Margins in screen pixels and in texels; they meet in the middle when the rectangle is small.
        const float mx = std::min(static_cast<float>(r + 1), pw * 0.5f),
                    my = std::min(static_cast<float>(r + 1), ph * 0.5f);
        // The cuts in 0..1 of the draw rectangle: with pw = 200 and mx = 9 they are 0, 0.045,
        // 0.955 and 1.
        const float xs[4] = {0, mx / pw, 1 - mx / pw, 1};
        const float ys[4] = {0, my / ph, 1 - my / ph, 1};
        const float rx = static_cast<float>(region->x), ry = static_cast<float>(region->y);
        const float us[4] = {rx / atlasSize, (rx + mx) / atlasSize, (rx + side - mx) / atlasSize,
                             (rx + side) / atlasSize};
        // Texel rows run top to bottom; v of the rectangle runs bottom to top.
        const float vs[4] = {(ry + side) / atlasSize, (ry + side - my) / atlasSize, (ry + my) / atlasSize,
                             ry / atlasSize};
        uint32_t idx[4][4];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) idx[j][i] = vertex(map(xs[i], ys[j]), us[i], vs[j]);
        // The eight border cells go first and the middle last, so that the middle can move into a
        // solid command without splitting the border.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (i != 1 || j != 1) quad(idx[j][i], idx[j + 1][i], idx[j + 1][i + 1], idx[j][i + 1]);
        // The middle samples the sprite's centre, fully covered unless the shape is an outline;
        // it is most of a panel's pixels.
        if (shape.thickness <= 0.0f) Begin(out, nullptr, item, true);
        quad(idx[1][1], idx[2][1], idx[2][2], idx[1][2]);
        return true;
    }

    // The uv of a point in 0..1 of the draw rectangle.
    float u0 = coverage.solidU(), v0 = coverage.solidV(), du = 0, dv = 0;
    // du and dv stay 0 here, so every vertex gets the same uv, a spot of full coverage.
    if (solid) Begin(out, nullptr, item, true);
    if (!solid) {
        SpriteRasterParams params;
        params.shape = shape;
        params.width = QuantizeSize(pw);
        params.height = QuantizeSize(ph);
        // The sprite is squeezed from its rounded size to the size on screen, so lengths are
        // enlarged by the same ratio first. At pw = 101 the sprite is 104 wide and the scale grows
        // by 104 / 101.
        params.lengthScale = scale * static_cast<float>(params.width) / pw;
        params.cornerRadius = shape.cornerRadius * (ph / drawRect.height) * static_cast<float>(params.height) / ph;
        const CoverageAtlas::Region* region = SpriteRegion(params);
        if (!region) return false;
        u0 = static_cast<float>(region->x) / atlasSize;
        // Starts at the bottom row of the region with a negative dv, because atlas rows run
        // downwards while v of the rectangle runs upwards.
        v0 = static_cast<float>(region->y + region->height) / atlasSize;
        du = static_cast<float>(region->width) / atlasSize;
        dv = -static_cast<float>(region->height) / atlasSize;
    }
    // Position and uv come from the same 0..1 point, so a partial fill cuts the sprite instead of
    // squeezing it.
    auto point = [&](Vector2 p) { return vertex(map(p.x, p.y), u0 + du * p.x, v0 + dv * p.y); };

    if (filled && image.fillMethod == FillMethod::Radial360) {
        const std::vector<Vector2> fan = RadialFillPolygon(image.fillAmount, image.fillOrigin, image.fillClockwise);
        if (fan.size() < 3) return true;
        const uint32_t centre = point(fan[0]);
        uint32_t prev = point(fan[1]);
        for (size_t i = 2; i < fan.size(); ++i) {
            const uint32_t next = point(fan[i]);
            out.indices.insert(out.indices.end(), {centre, prev, next});
            out.commands.back().indexCount += 3;
            prev = next;
        }
        return true;
    }
    Vector2 lo{0, 0}, hi{1, 1};
    if (filled) {
        const float a = Mathf::Clamp01(image.fillAmount);
        if (a <= 0.0f) return true;
        // Origin 1 fills from the right or the top. A horizontal fill of 0.3 then covers x from
        // 0.7 to 1; with another origin it covers 0 to 0.3.
        const bool fromFar = image.fillOrigin == 1;
        if (image.fillMethod == FillMethod::Horizontal)
            (fromFar ? lo.x : hi.x) = fromFar ? 1 - a : a;
        else
            (fromFar ? lo.y : hi.y) = fromFar ? 1 - a : a;
    }
    // C++ leaves the order of these calls open, so the vertices may be appended in any order; quad
    // depends only on the returned indices.
    quad(point(lo), point({lo.x, hi.y}), point(hi), point({hi.x, lo.y}));
    return true;
}

// As in AddImage, false means only that the atlas is full and the frame must be rebuilt.
bool UIMeshBuilder::AddText(const UIDrawItem& item, Text& text, UIGeometry& out) {
    if (text.text.empty()) return true;
    RectTransform* rt = text.rectTransform();
    if (!rt) return true;
    const Rect rect = rt->rect();
    if (rect.width <= 0 || rect.height <= 0) return true;
    Color color = text.DrawColor();
    color.a *= item.groupAlpha;
    if (color.a <= 0.0f) return true;

    const Mapping map(item.corners, rect, rect);
    const float pw = map.pixelWidth(), ph = map.pixelHeight();
    if (pw < 1 || ph < 1) return true;
    const float pixelsPerUnit = ph / rect.height;
    const int anchor = static_cast<int>(text.alignment);
    // Integer division picks the row of the alignment: 5 / 3 is 1, which gives 0.5.
    const float alignY = (anchor / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    std::optional<LabelLayout> label = LayoutLabel(text, pw, ph, pixelsPerUnit);
    if (!label) return true;
    Font* font = label->font;
    const TextLayoutSettings& settings = label->settings;
    const TextLayout& layout = label->layout;

    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const float atlasSize = static_cast<float>(coverage.size());
    // Negative when the text is taller than the box: upper text then overflows downwards, lower
    // text upwards and middle text both ways.
    const float top = (ph - layout.height) * alignY;
    const bool snap = AxisAligned(item.corners);
    Begin(out, nullptr, item);
    for (const TextLayout::Placed& placed : layout.glyphs) {
        if (placed.codepoint == ' ') continue;
        // Characters the font lacks are drawn as a question mark in the same place.
        const uint32_t cp = font->HasGlyph(placed.codepoint) ? placed.codepoint : static_cast<uint32_t>('?');
        const Font::Glyph* g = font->GetGlyph(cp, settings.pixelSize, coverage);
        if (!g) return false;
        if (g->region.width <= 0 || g->region.height <= 0) continue;
        // Glyph box in pixels from the rectangle's top-left, y down.
        float x0 = placed.x + static_cast<float>(g->offsetX);
        float y0 = top + placed.baseline + static_cast<float>(g->offsetY);
        // Flips y, since the mapping counts from the bottom: y0 = 10 in a box 40 high becomes v =
        // 0.75.
        Vector2 topLeft = map(x0 / pw, 1.0f - y0 / ph);
        // A whole-pixel corner lines up texels with screen pixels and keeps upright text sharp.
        // Rotated text is left alone, where rounding would shift letters unevenly.
        if (snap) topLeft = {std::round(topLeft.x), std::round(topLeft.y)};
        const float w = static_cast<float>(g->region.width), h = static_cast<float>(g->region.height);
        // Dividing an axis by its length gives a one-pixel step along it, so the glyph covers one
        // screen pixel per texel and follows the element's rotation.
        const Vector2 ex = map.axisU / pw * w, ey = map.axisV / ph * h;
        const float gu0 = static_cast<float>(g->region.x) / atlasSize,
                    gu1 = (static_cast<float>(g->region.x) + w) / atlasSize;
        const float gv0 = static_cast<float>(g->region.y) / atlasSize,
                    gv1 = (static_cast<float>(g->region.y) + h) / atlasSize;
        const auto base = static_cast<uint32_t>(out.vertices.size());
        // Bottom-left, top-left, top-right, bottom-right; ey points up, so subtracting it goes
        // down. The uvs follow the same order, with gv1 at the bottom.
        const Vector2 corners[4] = {topLeft - ey, topLeft, topLeft + ex, topLeft + ex - ey};
        const float uvs[4][2] = {{gu0, gv1}, {gu0, gv0}, {gu1, gv0}, {gu1, gv1}};
        for (int k = 0; k < 4; ++k)
            out.vertices.push_back(
                {corners[k].x, corners[k].y, uvs[k][0], uvs[k][1], rgba[0], rgba[1], rgba[2], rgba[3]});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        out.commands.back().indexCount += 6;
    }
    return true;
}

void UIMeshBuilder::AddRawImage(const UIDrawItem& item, RawImage& raw, UIGeometry& out) {
    RectTransform* rt = raw.rectTransform();
    if (!rt) return;
    const Rect rect = rt->rect();
    Color color = raw.DrawColor();
    color.a *= item.groupAlpha;
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0.0f) return;
    // A picture set from code (a download) is drawn in place of the named texture.
    std::shared_ptr<Texture> texture = raw.runtimeTexture;
    // With no name, or a name the library lacks, texture stays null and the image becomes a
    // rectangle of plain colour.
    if (!texture && !raw.texture.empty()) texture = TextureLibrary::Find(raw.texture);
    const Mapping map(item.corners, rect, rect);
    Begin(out, texture, item, !texture);
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const Vector4 uv = raw.uvRect;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    // uvRect holds the start in x, y and the size in z, w. The corners go bottom-left, top-left,
    // top-right, bottom-right, matching ps.
    const float us[4] = {uv.x, uv.x, uv.x + uv.z, uv.x + uv.z}, vs[4] = {uv.y, uv.y + uv.w, uv.y + uv.w, uv.y};
    const float ps[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        const Vector2 p = map(ps[k][0], ps[k][1]);
        const float u = texture ? us[k] : coverage.solidU(), v = texture ? vs[k] : coverage.solidV();
        out.vertices.push_back({p.x, p.y, u, v, rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    out.commands.back().indexCount += 6;
}

}  // namespace engine

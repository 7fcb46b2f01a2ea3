/*
 * Builds a copy of a colour with channels replaced (With) or scaled (Mult); the argument is passed
 * by value, so the caller's colour stays as it was. Nothing here clamps: scaling 0.8 by 2 passes
 * on 1.6.
 */
#pragma once

#include "engine/math/vector.h"

namespace Tarkel::Jobyard {

// Colour shorthands; each returns a new colour.
struct ColorExtensions {
    using Color = engine::Color;

    static Color WithR(Color c, float r) { return {r, c.g, c.b, c.a}; }
    static Color WithG(Color c, float g) { return {c.r, g, c.b, c.a}; }
    static Color WithB(Color c, float b) { return {c.r, c.g, b, c.a}; }
    static Color WithA(Color c, float a) { return {c.r, c.g, c.b, a}; }
    static Color MultR(Color c, float m) { return {c.r * m, c.g, c.b, c.a}; }
    static Color MultG(Color c, float m) { return {c.r, c.g * m, c.b, c.a}; }
    static Color MultB(Color c, float m) { return {c.r, c.g, c.b * m, c.a}; }
    static Color MultA(Color c, float m) { return {c.r, c.g, c.b, c.a * m}; }
    // Red, green and blue times m; alpha unchanged.
    static Color MultRGB(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a}; }
    // Alpha is scaled as well: (1, 0.5, 0, 1) times 0.5 gives (0.5, 0.25, 0, 0.5).
    static Color MultRGBA(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }
};

}  // namespace Tarkel::Jobyard

/*
 * Builds one HTML page from a player's event texts, with the charts drawn as inline SVG strings.
 * AttemptsPage parses the texts, keeps the readable objects and turns them into a table, a bar
 * chart and lines per level. Bars and Line choose an axis top with NiceTop, let Frame open the svg
 * element and draw the ticks, then add their own marks and close the element. The three must
 * therefore agree on the same top and on the shared size and margin constants. Nothing is kept
 * between calls.
 */
#include "app/groundbreaker-devserver/attempts_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "app/groundbreaker-devserver/bounded_json.h"

namespace devserver {
namespace {

using Json = nlohmann::json;

// Maps each input character once, so an ampersand it has just written is not escaped again. Both
// quote characters are covered too, which makes the result fit for attribute values as well as
// text. Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A missing member, a non-number, a non-finite value or data that is no object gives 0, so in the
// table and curves absent data looks the same as a real zero.
double Number(const Json& data, const char* member) {
    if (!data.is_object() || !data.contains(member) || !data[member].is_number()) return 0.0;
    const double v = data[member].get<double>();
    return std::isfinite(v) ? v : 0.0;
}

// snprintf cuts the text at 63 characters, so a huge value is shortened instead of overrunning the
// buffer. The decimal sign follows the C locale, and the SVG coordinates need it to be a point.
std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The step between ticks of a value axis from 0 to about max: 1, 2 or 5 times a power of ten.
double NiceStep(double max) {
    if (!(max > 0.0)) return 0.25;
    // Aims at about four steps. For max 46.2, raw is 11.55 and power is 10; 10 is too small, so
    // the step becomes 20. The factor 10 covers a raw value above 5 times the power.
    const double raw = max / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    return step;
}

// A round top at or above max.
double NiceTop(double max) {
    if (!(max > 0.0)) return 1.0;
    const double step = NiceStep(max);
    // The small subtraction keeps rounding noise from adding a step when max is already a
    // multiple. With max 46.2 and step 20, the quotient 2.31 rounds up to 3 and the top is 60.
    return std::max(step, step * std::ceil(max / step - 1e-9));
}

// Canvas size and margins in SVG units. They leave a plot area 492 wide and 162 high, whose
// baseline is at y 192.
constexpr double W = 560, H = 220, Left = 56, Bottom = 28, Top = 30, Right = 12;

// Leaves the svg element open, and the caller must append the closing tag. top must be above zero
// because the tick positions divide by it; NiceTop ensures that.
std::string Frame(const std::string& title, double top, const std::string& unit) {
    std::string svg = "<svg class=\"chart\" width=\"" + Fixed(W, 0) + "\" height=\"" + Fixed(H, 0) +
                      "\" viewBox=\"0 0 " + Fixed(W, 0) + " " + Fixed(H, 0) + "\">";
    svg += "<rect width=\"100%\" height=\"100%\" rx=\"10\" fill=\"#1E3247\"/>";
    svg += "<text x=\"12\" y=\"20\" class=\"title\">" + Escape(title) + "</text>";
    const double plotH = H - Bottom - Top;
    const double step = NiceStep(top);
    // The tolerance keeps the last tick when the quotient lands just under a whole number. Top 60
    // gives step 20 and three intervals, so lines at 0, 20, 40 and 60.
    const int ticks = std::max(1, static_cast<int>(std::floor(top / step + 1e-9)));
    for (int i = 0; i <= ticks; ++i) {
        const double value = step * i;
        // SVG's y grows downwards, so larger values are subtracted from the baseline: 0 lands at
        // 192 and top lands at 30.
        const double y = H - Bottom - plotH * value / top;
        svg += "<line x1=\"" + Fixed(Left, 0) + "\" x2=\"" + Fixed(W - Right, 0) + "\" y1=\"" + Fixed(y, 1) +
               "\" y2=\"" + Fixed(y, 1) + "\" class=\"" + (i == 0 ? "axis" : "grid") + "\"/>";
        svg += "<text x=\"" + Fixed(Left - 6, 0) + "\" y=\"" + Fixed(y + 4, 1) + "\" class=\"tick\">" +
               Fixed(value, step < 1 ? 1 : 0) + (i == ticks ? " " + Escape(unit) : "") + "</text>";
    }
    svg += "<line x1=\"" + Fixed(Left, 0) + "\" x2=\"" + Fixed(Left, 0) + "\" y1=\"" + Fixed(Top, 0) + "\" y2=\"" +
           Fixed(H - Bottom, 0) + "\" class=\"axis\"/>";
    return svg;
}

std::string Bars(const std::string& title, const std::vector<double>& values, const std::string& unit) {
    double max = 0;
    for (double v : values) max = std::max(max, v);
    // A tenth of headroom keeps the highest bar below the frame's top. Without a positive value
    // NiceTop gives 1, so the empty chart still has an axis.
    const double top = NiceTop(max * 1.1);
    std::string svg = Frame(title, top, unit);
    // Counting at least one slot avoids a division by zero when there are no values.
    const double slot = (W - Left - Right) / static_cast<double>(std::max<size_t>(values.size(), 1));
    const double plotH = H - Bottom - Top;
    for (size_t i = 0; i < values.size(); ++i) {
        // Negative values are drawn with no height, since SVG does not accept a negative one.
        const double h = plotH * std::max(values[i], 0.0) / top;
        // Each bar fills the middle 70 percent of its slot, with 15 percent free on both sides.
        // The label below is centred at half the bar's width.
        const double x = Left + slot * (static_cast<double>(i) + 0.15);
        svg += "<rect class=\"bar\" x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(H - Bottom - h, 1) + "\" width=\"" +
               Fixed(slot * 0.7, 1) + "\" height=\"" + Fixed(h, 1) + "\"/>";
        svg += "<text class=\"label\" x=\"" + Fixed(x + slot * 0.35, 1) + "\" y=\"" + Fixed(H - 10, 0) + "\">" +
               std::to_string(i + 1) + "</text>";
    }
    return svg + "</svg>";
}

std::string Line(const std::string& title, const std::vector<double>& values, const std::string& unit, double minTop) {
    double max = minTop;
    for (double v : values) max = std::max(max, v);
    // Headroom is added only when a value exceeds minTop. Fill values up to 100 thus keep an axis
    // ending at exactly 100, while a longest time of 50 s with minTop 0 becomes 55 and then a top
    // of 60.
    const double top = NiceTop(max > minTop ? max * 1.1 : max);
    std::string svg = Frame(title, top, unit);
    const double slot = (W - Left - Right) / static_cast<double>(std::max<size_t>(values.size(), 1));
    const double plotH = H - Bottom - Top;
    std::string points;
    std::string dots;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x = Left + slot * (static_cast<double>(i) + 0.5);
        const double y = H - Bottom - plotH * std::clamp(values[i] / top, 0.0, 1.0);
        points += Fixed(x, 1) + "," + Fixed(y, 1) + " ";
        dots += "<circle class=\"point\" cx=\"" + Fixed(x, 1) + "\" cy=\"" + Fixed(y, 1) + "\" r=\"5\"/>";
        dots += "<text class=\"label\" x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(H - 10, 0) + "\">" +
                std::to_string(i + 1) + "</text>";
    }
    // A single value has no line to draw, so its dot stands alone. The dots are appended after the
    // line because SVG paints later elements on top.
    if (values.size() > 1) svg += "<polyline class=\"line\" points=\"" + points + "\"/>";
    return svg + dots + "</svg>";
}

}  // namespace

// events must run from oldest to newest: rows and points are numbered in the given order, and the
// last readable one is taken as the latest attempt.
std::string AttemptsPage(const std::string& playerName,
                         const std::vector<std::pair<std::string, std::int64_t>>& events) {
    std::vector<Json> attempts;
    for (const auto& [text, arrived] : events) {
        BoundedJson<Json> data = ParseBoundedJson<Json>(text);
        // Malformed, too deeply nested or non-object data is dropped without a trace, so the
        // numbering counts readable attempts, not events.
        if (data.status == JsonRead::Ok && data.value.is_object()) attempts.push_back(std::move(data.value));
        (void)arrived;
    }
    // The class names styled here are the ones Frame, Bars and Line write, so a rename has to be
    // made in both places.
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Attempts</title><style>"
        "body{background:#14222F;color:#fff;font-family:'DejaVu Sans',sans-serif;margin:24px}"
        "h1{font-size:28px;margin:0 0 12px}h2{font-size:20px;color:#FFC94D;margin:18px 0 8px}"
        "table{border-collapse:collapse;font-size:14px}td,th{padding:4px 10px;border-bottom:1px solid #37617F;"
        "text-align:right}th{color:#C9D6E2}td:nth-child(2),th:nth-child(2){text-align:left}"
        ".charts{display:flex;flex-wrap:wrap;gap:12px}.title{fill:#fff;font-size:15px}"
        ".tick{fill:#C9D6E2;font-size:12px;text-anchor:end}.label{fill:#C9D6E2;font-size:12px;text-anchor:middle}"
        ".axis{stroke:#D9E6F2;stroke-width:2}.grid{stroke:#D9E6F2;stroke-opacity:.18}"
        ".bar{fill:#42A5F5}.line{fill:none;stroke:#4FC3F7;stroke-width:3}.point{fill:#4FC3F7}"
        "</style></head><body>";
    html += "<h1>Attempts of " + Escape(playerName) + "</h1>";
    if (attempts.empty()) return html + "<p id=\"none\">No attempts yet.</p></body></html>";

    html +=
        "<table id=\"attempts\"><tr><th>#</th><th>Level</th><th>Stars</th><th>Time (s)</th><th>Cycles</th>"
        "<th>Mean cycle (s)</th><th>Fill (%)</th><th>Spillage (%)</th><th>Idle (s)</th><th>Damage</th></tr>";
    // Holds pointers into attempts, which must not grow or be reordered from here on.
    std::map<std::string, std::vector<const Json*>> byLevel;
    std::vector<std::string> levelOrder;
    for (size_t i = 0; i < attempts.size(); ++i) {
        const Json& a = attempts[i];
        const std::string level =
            a.contains("levelName") && a["levelName"].is_string() ? a["levelName"].get<std::string>() : "?";
        // Must run before the next line, whose lookup creates the entry. levelOrder keeps the
        // order of first appearance, whereas the map alone would sort by name.
        if (!byLevel.count(level)) levelOrder.push_back(level);
        byLevel[level].push_back(&a);
        html += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + Escape(level) + "</td><td>" +
                Fixed(Number(a, "stars"), 0) + "</td><td>" + Fixed(Number(a, "durationSeconds"), 1) + "</td><td>" +
                Fixed(Number(a, "cycles"), 0) + "</td><td>" + Fixed(Number(a, "meanCycleSeconds"), 1) + "</td><td>" +
                Fixed(Number(a, "meanFillPercent"), 0) + "</td><td>" + Fixed(Number(a, "spillagePercent"), 0) +
                "</td><td>" + Fixed(Number(a, "idleSeconds"), 1) + "</td><td>" + Fixed(Number(a, "damageEvents"), 0) +
                "</td></tr>";
    }
    html += "</table>";

    const Json& latest = attempts.back();
    std::vector<double> cycles;
    // Unusable entries are skipped here instead of becoming 0, so the bars after them move up one
    // number.
    if (latest.contains("cycleTimes") && latest["cycleTimes"].is_array())
        for (const Json& v : latest["cycleTimes"])
            if (v.is_number() && std::isfinite(v.get<double>())) cycles.push_back(v.get<double>());
    html +=
        "<h2>Latest attempt</h2><div class=\"charts\">" + Bars("Cycle times in this attempt", cycles, "s") + "</div>";

    for (const std::string& level : levelOrder) {
        std::vector<double> time, fill, spill, stars;
        for (const Json* a : byLevel[level]) {
            time.push_back(Number(*a, "durationSeconds"));
            fill.push_back(Number(*a, "meanFillPercent"));
            spill.push_back(Number(*a, "spillagePercent"));
            stars.push_back(Number(*a, "stars"));
        }
        html += "<h2>" + Escape(level) + " over attempts</h2><div class=\"charts\">" +
                Line("Time per attempt", time, "s", 0) + Line("Fill at lift-off per attempt", fill, "%", 100) +
                Line("Spillage per attempt", spill, "%", 0) + Line("Stars per attempt", stars, "", 3) + "</div>";
    }
    return html + "</body></html>";
}

}  // namespace devserver

// Each Show clears the chart's "Plot" child and builds the picture again from plain UI parts:
// solid images for axes, ticks and bars, thin turned images for line segments and dashes,
// circle sprites for points and labels for text. All parts hang from the plot's lower-left
// corner, so a position is canvas units from there.
#include "game/report/chart_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

GB_REGISTER_COMPONENT(ChartView);

namespace {

constexpr int UiLayer = 5;

std::string Tick(float value, float step) {
    char text[32];
    std::snprintf(text, sizeof text, step < 1.0f ? "%.1f" : "%.0f", static_cast<double>(value));
    return text;
}

// A chart part: a UI object under parent, its box from min (bottom left) over size.
engine::RectTransform* Placed(engine::SceneObject* parent, const std::string& name, engine::Vector2 min,
                              engine::Vector2 size) {
    engine::SceneObject* o = engine::SceneObject::Create(name, &parent->transform());
    o->layer = UiLayer;
    auto* rect = o->AddComponent<engine::RectTransform>();
    // With anchors and pivot both in the lower-left corner, the anchored position is simply the
    // box's bottom-left corner in the parent.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(min);
    return rect;
}

}  // namespace

std::pair<float, float> ChartView::NiceAxis(float max) {
    // Written as a negated comparison so that NaN lands here too. Callers divide by the top and
    // the step, so neither may be zero.
    if (!(max > 0.0f) || !std::isfinite(max)) return {1.0f, 0.25f};
    // About four ticks, on steps of 1, 2 or 5 times a power of ten.
    const float raw = max / 4.0f;
    // For a max of 33, raw is 8.25 and power is 1; the steps 1, 2 and 5 are too small, so 10 is
    // taken and the top becomes 40.
    const float power = std::pow(10.0f, std::floor(std::log10(raw)));
    float step = power;
    // Raw is below ten times power, so the last candidate is large enough and the loop does not
    // end with too small a step.
    for (float m : {1.0f, 2.0f, 5.0f, 10.0f}) {
        step = m * power;
        if (step >= raw) break;
    }
    // The small subtraction keeps a max that sits on a tick, give or take float rounding, from
    // gaining a whole extra step: 40 on steps of 10 stays 40.
    return {step * std::ceil(max / step - 1e-4f), step};
}

// Must run first in each Show: it retires the old plot, restarts the item count and sets
// plotOrigin and plotSize, which the axis, bar and line code reads.
engine::SceneObject* ChartView::Begin(const std::string& title) {
    if (engine::Transform* old = transform().Find("Plot")) {
        // The old plot goes at the end of the frame; a second Show this frame must not find it.
        old->sceneObject().name = "PlotOld";
        engine::Destroy(old->sceneObject());
    }
    drawn = 0;
    engine::SceneObject* plot = engine::SceneObject::Create("Plot", &transform());
    plot->layer = UiLayer;
    auto* rect = plot->AddComponent<engine::RectTransform>();
    // Stretched over the whole chart with no size offset, so the plot's lower-left corner is the
    // chart's own and follows its size.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    engine::RectTransform* own = engine::RectTransform::Of(*this);
    const engine::Rect area = own ? own->rect() : engine::Rect{};
    plotOrigin = {leftMargin, bottomMargin};
    // The 12 units stay free on the right, so a chart 600 wide with the default margin gets a plot
    // 524 wide. The floor of 10 keeps the column slots above zero, even without a RectTransform,
    // because their width is divided by later.
    plotSize = {std::max(area.width - leftMargin - 12.0f, 10.0f),
                std::max(area.height - bottomMargin - topMargin, 10.0f)};
    const float titleHeight = static_cast<float>(fontSize + 2) * 1.6f;
    Label(plot, title, {4, area.height - titleHeight - 2}, {area.width - 8, titleHeight},
          static_cast<int>(engine::TextAnchor::MiddleLeft), fontSize + 2, textColor);
    return plot;
}

// Counts itself in drawn, so Segment, which goes through here, must not count again. Raycasts are
// off so that the picture does not catch pointer input meant for other UI.
engine::RectTransform* ChartView::Box(engine::SceneObject* parent, const std::string& name, engine::Vector2 min,
                                      engine::Vector2 size, engine::Color color, const std::string& sprite) {
    engine::RectTransform* rect = Placed(parent, name, min, size);
    engine::SceneObject* o = &rect->sceneObject();
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = false;
    ++drawn;
    return rect;
}

// The anchor travels as an int and is cast back here, so it must be a valid engine::TextAnchor
// value. Text stays on one line and is fitted to the box, so the size given decides how far a long
// text shrinks.
void ChartView::Label(engine::SceneObject* parent, const std::string& text, engine::Vector2 at, engine::Vector2 size,
                      int anchor, int size_, engine::Color color) {
    engine::RectTransform* rect = Placed(parent, "Label", at, size);
    engine::SceneObject* o = &rect->sceneObject();
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size_;
    label->alignment = static_cast<engine::TextAnchor>(anchor);
    label->color = color;
    label->wrap = false;
    label->bestFit = true;
    label->raycastTarget = false;
    ++drawn;
}

void ChartView::Segment(engine::SceneObject* parent, engine::Vector2 from, engine::Vector2 to, float width,
                        engine::Color color) {
    const engine::Vector2 d{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The extra width makes each end overrun its point by half the thickness, which closes the
    // notch where two segments meet at an angle.
    engine::RectTransform* rect = Box(parent, "Segment", {0, 0}, {length + width, width}, color);
    // Box leaves the pivot in the corner; it has to move to the centre so that the position means
    // the midpoint and the turn goes around it. From (0,0) to (30,40) the length is 50, the centre
    // (15,20) and the angle about 53 degrees.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f});
    rect->transform().SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>});
}

void ChartView::Axes(engine::SceneObject* plot, float top, float step, const std::string& unit) {
    const engine::Vector2 o = plotOrigin;
    Box(plot, "AxisY", {o.x - 2, o.y}, {2, plotSize.y}, axisColor);
    Box(plot, "AxisX", {o.x - 2, o.y - 2}, {plotSize.x + 2, 2}, axisColor);
    // Top is a whole number of steps, but the float division can fall just short of it; rounding
    // keeps the last tick, which a plain cast could lose.
    const int ticks = static_cast<int>(std::round(top / step));
    for (int i = 0; i <= ticks; ++i) {
        const float value = step * static_cast<float>(i);
        const float y = o.y + plotSize.y * value / top;
        // The zero line is already drawn as AxisX, so a top of 40 on steps of 10 gives five labels
        // but four grid lines.
        if (i > 0)
            Box(plot, "Grid", {o.x, y}, {plotSize.x, 1}, engine::Color{axisColor.r, axisColor.g, axisColor.b, 0.18f});
        // The box is 1.2 font sizes high and starts 0.6 below the tick, which centres the text on
        // it. Only the top tick carries the unit.
        Label(plot, Tick(value, step) + (i == ticks ? " " + unit : ""), {0, y - fontSize * 0.6f},
              {o.x - 8, static_cast<float>(fontSize) * 1.2f}, static_cast<int>(engine::TextAnchor::MiddleRight),
              fontSize, textColor);
    }
}

void ChartView::ReferenceLine(engine::SceneObject* plot, const Reference& reference, float top) {
    // A value beyond the axis is held at its edge rather than drawn outside the plot.
    const float y = plotOrigin.y + plotSize.y * std::clamp(reference.value / top, 0.0f, 1.0f);
    // Dashes are 8 long and start every 14 units; the last is cut at the plot's right edge, so a
    // width of 20 gives one of 8 and one of 6.
    for (float x = 0.0f; x < plotSize.x; x += 14.0f)
        Box(plot, "Dash", {plotOrigin.x + x, y - 1}, {std::min(8.0f, plotSize.x - x), 3}, referenceColor);
    Label(plot, reference.caption, {plotOrigin.x + plotSize.x * 0.45f, y + 2}, {plotSize.x * 0.55f, fontSize * 1.3f},
          static_cast<int>(engine::TextAnchor::LowerRight), fontSize, referenceColor);
}

void ChartView::ShowBars(const std::string& title, const std::vector<Stack>& stacks,
                         const std::vector<engine::Color>& partColors, const std::vector<std::string>& partNames,
                         std::optional<Reference> reference, const std::string& unit) {
    engine::SceneObject* plot = Begin(title);
    // The reference takes part in the scale, so its line still fits when it is higher than all
    // bars.
    float max = reference ? reference->value : 0.0f;
    for (const Stack& s : stacks) {
        float sum = 0.0f;
        // Negative parts count as nothing here and are skipped when drawn; both places have to
        // agree or the scale no longer fits the stacks.
        for (float p : s.parts) sum += std::max(p, 0.0f);
        max = std::max(max, sum);
    }
    // Ten percent of headroom before rounding: a tallest stack of 40 asks for 44, which gives
    // steps of 20 and a top of 60.
    const auto [top, step] = NiceAxis(max * 1.1f);
    Axes(plot, top, step, unit);
    // With no stacks the divisor is 1, so the slot stays finite and the chart shows just its axes,
    // legend and reference.
    const float slot = plotSize.x / static_cast<float>(std::max<size_t>(stacks.size(), 1));
    const float width = std::min(slot * 0.7f, 60.0f);
    // Label every column while they fit, else every n-th.
    const int every = std::max(1, static_cast<int>(std::ceil(static_cast<float>(fontSize) * 2.2f / slot)));
    for (size_t i = 0; i < stacks.size(); ++i) {
        const float x = plotOrigin.x + slot * (static_cast<float>(i) + 0.5f);
        float y = plotOrigin.y;
        for (size_t p = 0; p < stacks[i].parts.size(); ++p) {
            const float h = plotSize.y * std::max(stacks[i].parts[p], 0.0f) / top;
            if (h <= 0.0f) continue;
            // A part without a colour of its own falls back to the axis colour; the legend key
            // does the same, so the two still match.
            const engine::Color c = p < partColors.size() ? partColors[p] : axisColor;
            Box(plot, "Bar", {x - width * 0.5f, y}, {width, h}, c);
            y += h;
        }
        // A label may spread over all the columns it stands for, since its neighbours up to the
        // next labelled one stay bare.
        if (i % static_cast<size_t>(every) == 0)
            Label(plot, stacks[i].label, {x - slot * every * 0.5f, 2}, {slot * every, bottomMargin - 4},
                  static_cast<int>(engine::TextAnchor::MiddleCenter), fontSize, textColor);
    }
    // The legend in a row of equal slots above the plot, each name shrinking to its slot, so any
    // language and text size fits.
    const float legendSlot = plotSize.x / static_cast<float>(std::max<size_t>(partNames.size(), 1));
    const float key = static_cast<float>(fontSize) * 0.8f;
    for (size_t p = 0; p < partNames.size(); ++p) {
        const float x = plotOrigin.x + legendSlot * static_cast<float>(p);
        const float y = plotOrigin.y + plotSize.y + 4;
        Box(plot, "Key", {x, y + fontSize * 0.2f}, {key, key}, p < partColors.size() ? partColors[p] : axisColor);
        Label(plot, partNames[p], {x + key + 4, y}, {legendSlot - key - 10, fontSize * 1.2f},
              static_cast<int>(engine::TextAnchor::MiddleLeft), fontSize - 2, textColor);
    }
    // Added last so that the dashes lie over the bars.
    if (reference) ReferenceLine(plot, *reference, top);
}

void ChartView::ShowLine(const std::string& title, const std::vector<float>& values,
                         const std::vector<std::string>& labels, engine::Color lineColor,
                         std::optional<Reference> reference, const std::string& unit, float minTop) {
    engine::SceneObject* plot = Begin(title);
    // Both minTop and the reference can raise the scale, but a value above them still wins, so
    // minTop is a lower bound and not a fixed top.
    float max = std::max(minTop, reference ? reference->value : 0.0f);
    for (float v : values) max = std::max(max, v);
    // While nothing rises above minTop the headroom is left out, so a minTop of 100 gives a top of
    // exactly 100; with the extra tenth it would become 150.
    const auto [top, step] = NiceAxis(max * (minTop > 0.0f && max <= minTop ? 1.0f : 1.1f));
    Axes(plot, top, step, unit);
    const float slot = plotSize.x / static_cast<float>(std::max<size_t>(values.size(), 1));
    // A label is allowed 2.2 font sizes of width: at size 16 that is 35.2 units, so slots 10 wide
    // get a label on every fourth column.
    const int every = std::max(1, static_cast<int>(std::ceil(static_cast<float>(fontSize) * 2.2f / slot)));
    engine::Vector2 last{};
    for (size_t i = 0; i < values.size(); ++i) {
        const engine::Vector2 p{plotOrigin.x + slot * (static_cast<float>(i) + 0.5f),
                                plotOrigin.y + plotSize.y * std::clamp(values[i] / top, 0.0f, 1.0f)};
        // The first point has nothing to join, so n values give n - 1 segments and a single value
        // shows as a point alone.
        if (i > 0) Segment(plot, last, p, 3.0f, lineColor);
        last = p;
        // The labels may be fewer than the values; columns past their end go without.
        if (i % static_cast<size_t>(every) == 0 && i < labels.size())
            Label(plot, labels[i], {p.x - slot * every * 0.5f, 2}, {slot * every, bottomMargin - 4},
                  static_cast<int>(engine::TextAnchor::MiddleCenter), fontSize, textColor);
    }
    // Points on top of the segments.
    for (size_t i = 0; i < values.size(); ++i) {
        // Has to be the same formula as in the loop above, or the points leave the line's corners.
        const engine::Vector2 p{plotOrigin.x + slot * (static_cast<float>(i) + 0.5f),
                                plotOrigin.y + plotSize.y * std::clamp(values[i] / top, 0.0f, 1.0f)};
        Box(plot, "Point", {p.x - 6, p.y - 6}, {12, 12}, lineColor, "Circle");
    }
    if (reference) ReferenceLine(plot, *reference, top);
}

// Goes through Begin like the other charts, so it also removes whatever chart was shown before.
void ChartView::ShowEmpty(const std::string& title, const std::string& message) {
    engine::SceneObject* plot = Begin(title);
    // The axes alone: no values to scale.
    Box(plot, "AxisY", {plotOrigin.x - 2, plotOrigin.y}, {2, plotSize.y}, axisColor);
    Box(plot, "AxisX", {plotOrigin.x - 2, plotOrigin.y - 2}, {plotSize.x + 2, 2}, axisColor);
    Label(plot, message, {plotOrigin.x, plotOrigin.y + plotSize.y * 0.4f}, {plotSize.x, fontSize * 1.5f},
          static_cast<int>(engine::TextAnchor::MiddleCenter), fontSize, textColor);
}

}  // namespace game

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

// A chart drawn with the UI toolkit inside this object's rectangle: axes, tick labels on the
// value axis, a label under each column, stacked bars or a line with its points, and a dashed
// reference line (the expert's value) with its caption. Every part is a child image or label
// that the next Show replaces. Text sizes are canvas units, so the chart scales with its canvas.
class ChartView : public engine::Component {
    GB_COMPONENT(ChartView, engine::Component)
public:
    engine::Color axisColor{0.85f, 0.9f, 0.95f, 1.0f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color referenceColor{1.0f, 0.78f, 0.2f, 1.0f};
    int fontSize = 16;
    // Room for the value labels on the left and the column labels below, in canvas units.
    float leftMargin = 64.0f;
    float bottomMargin = 30.0f;
    float topMargin = 30.0f;
    GB_FIELDS(axisColor, textColor, referenceColor, fontSize, leftMargin, bottomMargin, topMargin)

    struct Stack {
        std::string label;
        // Bottom to top; each part's colour is partColors[i].
        std::vector<float> parts;
    };
    struct Reference {
        float value = 0.0f;
        std::string caption;
    };

    // Stacked bars, one per entry, with a legend of partNames in a row above the plot (the
    // chart's topMargin leaves room for the title and that row).
    void ShowBars(const std::string& title, const std::vector<Stack>& stacks,
                  const std::vector<engine::Color>& partColors, const std::vector<std::string>& partNames,
                  std::optional<Reference> reference, const std::string& unit);
    // One value per column joined by a line.
    void ShowLine(const std::string& title, const std::vector<float>& values, const std::vector<std::string>& labels,
                  engine::Color lineColor, std::optional<Reference> reference, const std::string& unit,
                  float minTop = 0.0f);
    // A message in place of a chart ("No cycles yet").
    void ShowEmpty(const std::string& title, const std::string& message);

    // A value axis from 0 to a round top at or above max: the top and the step between ticks.
    static std::pair<float, float> NiceAxis(float max);
    // Items drawn by the last Show (tests and screenshots count them).
    int DrawnItems() const { return drawn; }

private:
    engine::SceneObject* Begin(const std::string& title);
    engine::RectTransform* Box(engine::SceneObject* parent, const std::string& name, engine::Vector2 min,
                               engine::Vector2 size, engine::Color color, const std::string& sprite = "");
    void Label(engine::SceneObject* parent, const std::string& text, engine::Vector2 at, engine::Vector2 size,
               int anchor, int size_, engine::Color color);
    void Segment(engine::SceneObject* parent, engine::Vector2 from, engine::Vector2 to, float width,
                 engine::Color color);
    void Axes(engine::SceneObject* plot, float top, float step, const std::string& unit);
    void ReferenceLine(engine::SceneObject* plot, const Reference& reference, float top);

    engine::Vector2 plotSize;
    engine::Vector2 plotOrigin;
    int drawn = 0;
};

}  // namespace game

/*
 * Passes label text through one shared translator and caches the result in each label. DisplayText
 * looks the text up again when the label's source or the shared generation has changed, so
 * RefreshAll invalidates every cache by raising one counter.
 */
#include "engine/ui/widgets/text.h"

#include <algorithm>

#include "engine/core/component_registry.h"

namespace engine {
namespace {

struct TextHook {
    Text::Translator translator;
    // Starts above a new label's 0 so that every label looks its text up once.
    uint64_t generation = 1;
    float sizeScale = 1.0f;
};

TextHook& Hook() {
    static TextHook hook;
    return hook;
}

}  // namespace

GB_REGISTER_COMPONENT(Text);

const std::string& Text::DisplayText() const {
    TextHook& hook = Hook();
    if (!hook.translator) return text;
    Shown& s = *shown;
    if (s.generation != hook.generation || s.source != text) {
        s.source = text;
        s.generation = hook.generation;
        // Empty text never reaches the translator, and a lookup without a result falls back to the
        // source.
        std::optional<std::string> translated = text.empty() ? std::nullopt : hook.translator(text);
        s.text = translated ? std::move(*translated) : text;
    }
    return s.text;
}

void Text::SetTranslator(Translator translator) {
    Hook().translator = std::move(translator);
    RefreshAll();
}

void Text::RefreshAll() { ++Hook().generation; }

// Limits the factor to 0.5..3, so 5 is stored as 3.
void Text::SetSizeScale(float scale) { Hook().sizeScale = std::clamp(scale, 0.5f, 3.0f); }

float Text::SizeScale() { return Hook().sizeScale; }

}  // namespace engine

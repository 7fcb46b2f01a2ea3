// The animation events a state's time passes in one advance, collected in the order they are
// passed, to be sent once the pose is written.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator_evaluator.h"

namespace engine::detail::anim {
namespace {

// Loops beyond this many in one step raise each event only for the last ones (a frame of
// minutes on a short looping clip).
constexpr double MaxEventLoops = 64.0;

}  // namespace

void Evaluator::CollectEvents(const AnimationClip& clip, bool loop, double from, double to, bool inclusiveStart) {
    if (clip.events.empty() || (from == to && !inclusiveStart)) return;
    const bool forward = to >= from;
    auto passes = [&](double t) {
        if (forward) return (inclusiveStart ? t >= from : t > from) && t <= to;
        return (inclusiveStart ? t <= from : t < from) && t >= to;
    };
    double lo = std::min(from, to), hi = std::max(from, to);
    if (hi - lo > MaxEventLoops) {
        if (forward)
            lo = hi - MaxEventLoops;
        else
            hi = lo + MaxEventLoops;
    }
    hits.clear();
    for (const AnimationEvent& e : clip.events) {
        const double n = e.normalizedTime;
        if (!loop) {
            if (passes(n)) hits.emplace_back(n, &e);
            continue;
        }
        for (double k = std::floor(lo - n); k <= std::ceil(hi - n); k += 1.0)
            if (passes(k + n)) hits.emplace_back(k + n, &e);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [forward](auto& a, auto& b) { return forward ? a.first < b.first : a.first > b.first; });
    for (auto& [t, e] : hits) pb.pending.push_back({e});
}

}  // namespace engine::detail::anim

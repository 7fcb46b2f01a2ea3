// A recording's bytes. The header holds the level, its content hash, the seed, the clocks and
// the result; then the frames: each entry starts with one byte, either a run (high bit set:
// the previous frame again, 1..128 times) or a mask of the fields that changed since the
// previous frame, followed by those fields (the step as a float, each joystick axis as one
// byte, the buttons as one byte). A player holding a stick still or letting go costs a byte
// per 128 frames; a moving stick two or three bytes a frame. Ghost samples follow as the
// zigzag varint of each value's change in ten-thousandths. A 32-bit checksum ends the file,
// so a damaged recording is refused instead of playing something else.
#include "game/report/play_recording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/io/text_file.h"

namespace game {
namespace {

constexpr uint8_t Magic[4] = {'G', 'B', 'R', 'P'};
// Decode accepts exactly this number. Any change to the layout needs a new one, or old files would
// be read into the wrong fields.
constexpr uint8_t Version = 1;
constexpr uint8_t RunBit = 0x80;
// Bit 0 is the step, bits 1 to 4 are the axes (2 << i) and bit 5 the buttons, so a full mask is
// 0x3F. Bit 6 stays clear and bit 7 marks a run.
constexpr uint8_t StepChanged = 1;
constexpr uint8_t ButtonsChanged = 1 << 5;
// Five channels, then progress. The tests for i < 5 in Encode and Decode rely on that order.
constexpr int GhostValues = 6;
constexpr float GhostScale = 10000.0f;

// 32-bit FNV-1a: the multiplication is meant to wrap, and the order of the bytes matters. It is
// there to notice accidental damage.
uint32_t Checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// Builds numbers by shifting, lowest byte first, so the file is the same whatever the machine's
// byte order: 0x01020304 is stored as 04 03 02 01.
class Writer {
public:
    std::vector<uint8_t> out;
    void U8(uint8_t v) { out.push_back(v); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Stores the bits of the float, so it comes back exactly and not rounded through text.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    // Seven bits per byte, lowest first, the high bit meaning more follow: 300 becomes AC 02.
    // Values below 128 take one byte.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    // The length has one byte, so the caller must keep the text to 255 bytes or fewer.
    void Text(const std::string& s) {
        U8(static_cast<uint8_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
};

// Reading past the end gives zeros and clears ok, which is never set again. Callers can therefore
// read a group of fields and test ok once, but must do so before relying on them.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes_) : bytes(bytes_) {}
    bool ok = true;
    bool AtEnd() const { return at >= bytes.size(); }
    uint8_t U8() {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    // Takes at most ten bytes, the last at shift 63. A tenth byte that still announces more is a
    // failure.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    // Undoes the folding in Writer::Signed: 3 gives 1 ^ -1, which is -2.
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    std::string Text() {
        const size_t n = U8();
        // Checked before the string is built, so a length reaching past the end never touches
        // bytes outside the span.
        if (at + n > bytes.size()) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return s;
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Any other text gets 0, which Decode turns into "Finished". A new outcome needs a code here, a
// name in Decode and a higher limit there.
uint8_t OutcomeCode(const std::string& outcome) {
    if (outcome == "Crashed") return 1;
    if (outcome == "WaterMain") return 2;
    return 0;
}

// Frames A, A, A, B become a full entry for A (mask 0x3F and nine bytes), one run byte 0x81 for
// the two repeats, and a mask with the fields in which B differs.
void WriteFrames(Writer& w, const std::vector<RecordedFrame>& frames) {
    RecordedFrame last;
    size_t run = 0;
    // One byte holds up to 128 repeats, stored less one: 300 repeats become 128, 128 and 44, or FF
    // FF AB.
    auto flushRun = [&] {
        while (run > 0) {
            const size_t n = std::min<size_t>(run, 128);
            w.U8(static_cast<uint8_t>(RunBit | (n - 1)));
            run -= n;
        }
    };
    // The first frame is written with all its fields even where they equal the defaults, so the
    // file does not depend on what those defaults are.
    bool first = true;
    for (const RecordedFrame& f : frames) {
        // Compare the step bit for bit: -0 and +0, or two NaNs, must stay what they were.
        const bool sameStep = std::bit_cast<uint32_t>(f.step) == std::bit_cast<uint32_t>(last.step);
        if (!first && sameStep && f.axes == last.axes && f.buttons == last.buttons) {
            ++run;
            continue;
        }
        // Waiting repeats refer to the previous frame, so they must go out before the entry that
        // replaces it.
        flushRun();
        uint8_t mask = 0;
        if (first || !sameStep) mask |= StepChanged;
        for (int i = 0; i < 4; ++i)
            if (first || f.axes[i] != last.axes[i]) mask |= static_cast<uint8_t>(2 << i);
        if (first || f.buttons != last.buttons) mask |= ButtonsChanged;
        w.U8(mask);
        if (mask & StepChanged) w.F32(f.step);
        for (int i = 0; i < 4; ++i)
            if (mask & (2 << i)) w.U8(static_cast<uint8_t>(f.axes[i]));
        if (mask & ButtonsChanged) w.U8(f.buttons);
        last = f;
        first = false;
    }
    // A recording that ends on repeated frames still has them waiting here.
    flushRun();
}

bool ReadFrames(Reader& r, size_t count, std::vector<RecordedFrame>& frames, std::string& error) {
    // The count comes from the file, so the space set aside at first is capped at 65536 frames;
    // beyond that the vector grows as entries are actually read.
    frames.reserve(std::min<size_t>(count, 1 << 16));
    RecordedFrame last;
    while (frames.size() < count) {
        const uint8_t head = r.U8();
        if (!r.ok) break;
        if (head & RunBit) {
            const size_t n = (head & 0x7F) + 1u;
            // A run needs a frame to repeat and must not overshoot the count.
            if (frames.empty() || frames.size() + n > count) {
                error = "the recording is damaged (a run of frames does not fit)";
                return false;
            }
            frames.insert(frames.end(), n, last);
            continue;
        }
        if (head & ~0x3F) {
            error = "the recording is damaged (unknown frame fields)";
            return false;
        }
        RecordedFrame f = last;
        if (head & StepChanged) f.step = r.F32();
        for (int i = 0; i < 4; ++i)
            if (head & (2 << i)) f.axes[i] = static_cast<int8_t>(r.U8());
        if (head & ButtonsChanged) f.buttons = r.U8();
        // Without the full mask the first frame would take some values from the defaults, which
        // WriteFrames never relies on.
        if (frames.empty() && head != 0x3F) {
            error = "the recording is damaged (its first frame is incomplete)";
            return false;
        }
        // Also keeps NaN and negative steps out of Seconds and of whatever plays the frames.
        if (!std::isfinite(f.step) || f.step < 0.0f || f.step > 1.0f) {
            error = "the recording is damaged (a frame step out of range)";
            return false;
        }
        // Quantise never gives -128, so it can only come from bytes that Encode did not make from
        // quantised values.
        for (int8_t a : f.axes)
            if (a < -127) {
                error = "the recording is damaged (a joystick value out of range)";
                return false;
            }
        frames.push_back(f);
        last = f;
    }
    // Needed after the loop as well: if the bytes end inside the last frame, its missing fields
    // read as zero and it is still added.
    if (!r.ok) {
        error = "the recording is cut short";
        return false;
    }
    return true;
}

}  // namespace

int8_t RecordedFrame::Quantise(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int8_t>(std::clamp(std::lround(value * 127.0f), -127L, 127L));
}

// Summed as double, so thousands of small float steps do not pile up rounding error.
double PlayRecording::Seconds() const {
    double total = 0.0;
    for (const RecordedFrame& f : frames) total += f.step;
    return total;
}

// The order of writes is the format: Decode reads the same fields in the same order, so change
// both together.
std::vector<uint8_t> PlayRecording::Encode() const {
    Writer w;
    for (uint8_t m : Magic) w.U8(m);
    w.U8(Version);
    w.Text(level.substr(0, MaxLevelName));
    w.U64(contentHash);
    w.U64(seed);
    w.F64(clocks.time);
    w.F64(clocks.unscaledTime);
    w.F64(clocks.fixedTime);
    w.F64(clocks.fixedCarry);
    w.U64(static_cast<uint64_t>(clocks.frameCount));
    w.U8(static_cast<uint8_t>(controls));
    w.U8(static_cast<uint8_t>(controlsSAEISO));
    w.U8(OutcomeCode(outcome));
    // One bit per star: the correct and damage stars without the time star give 1 | 4 = 5.
    w.U8(static_cast<uint8_t>((correctStar ? 1 : 0) | (timeStar ? 2 : 0) | (damageStar ? 4 : 0)));
    w.F32(durationSeconds);
    w.F32(damagePoints);
    w.U64(stateHash);
    w.Varint(frames.size());
    WriteFrames(w, frames);
    w.Varint(ghost.size());
    // Changes are taken between rounded integers, not floats, so rounding errors do not add up
    // over the samples. A channel going from 0.5 to 0.5123 is stored as 5000, then 123.
    std::array<int64_t, GhostValues> last{};
    for (const GhostSample& g : ghost) {
        for (int i = 0; i < GhostValues; ++i) {
            const float v = i < 5 ? g.channels[static_cast<size_t>(i)] : g.progress;
            // Holding values to -1000..1000 keeps them inside the limit Decode enforces; NaN and
            // infinities are stored as 0.
            const int64_t q = std::isfinite(v) ? std::lround(std::clamp(v, -1000.0f, 1000.0f) * GhostScale) : 0;
            w.Signed(q - last[static_cast<size_t>(i)]);
            last[static_cast<size_t>(i)] = q;
        }
    }
    // The sum is worked out before its own four bytes are appended, so it covers everything ahead
    // of them, magic and version included.
    w.U32(Checksum(w.out));
    return std::move(w.out);
}

// Magic and version are judged before the checksum, so a foreign file or another format gets its
// own message instead of being called damaged. Nothing is returned unless every check passes.
std::optional<PlayRecording> PlayRecording::Decode(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    auto fail = [&](std::string reason) -> std::optional<PlayRecording> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Magic, version and checksum make nine bytes, the least that the slicing below can work with.
    if (bytes.size() < sizeof Magic + 1 + 4)
        return fail(bytes.empty() ? "the file is empty" : "the recording is cut short");
    if (!std::equal(std::begin(Magic), std::end(Magic), bytes.begin())) return fail("the file is not a recording");
    if (bytes[sizeof Magic] != Version)
        return fail("the recording was made by another version of the game (format " +
                    std::to_string(bytes[sizeof Magic]) + ")");
    const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
    Reader tail(bytes.last(4));
    const uint32_t stored = tail.U32();

    Reader r(body);
    // Steps over the four magic bytes and the version, already checked above.
    for (size_t i = 0; i <= sizeof Magic; ++i) r.U8();
    PlayRecording p;
    p.level = r.Text();
    p.contentHash = r.U64();
    p.seed = r.U64();
    p.clocks.time = r.F64();
    p.clocks.unscaledTime = r.F64();
    p.clocks.fixedTime = r.F64();
    p.clocks.fixedCarry = r.F64();
    p.clocks.frameCount = static_cast<int64_t>(r.U64());
    p.controls = r.U8();
    p.controlsSAEISO = r.U8();
    const uint8_t outcome = r.U8();
    const uint8_t stars = r.U8();
    p.durationSeconds = r.F32();
    p.damagePoints = r.F32();
    p.stateHash = r.U64();
    const uint64_t frameCount = r.Varint();
    // Comes before the checksum, so a file that ends inside its header is reported as cut short;
    // one cut later usually fails the checksum instead.
    if (!r.ok) return fail("the recording is cut short");
    if (Checksum(body) != stored) return fail("the recording is damaged (its checksum does not match)");
    if (p.level.empty() || p.level.size() > MaxLevelName) return fail("the recording names no level");
    if (outcome > 2 || stars > 7 || p.controls > 1 || p.controlsSAEISO > 1)
        return fail("the recording is damaged (a header value out of range)");
    if (!std::isfinite(p.clocks.time) || !std::isfinite(p.clocks.unscaledTime) || !std::isfinite(p.clocks.fixedTime) ||
        !std::isfinite(p.clocks.fixedCarry) || !std::isfinite(p.durationSeconds) || !std::isfinite(p.damagePoints))
        return fail("the recording is damaged (a header value out of range)");
    p.outcome = outcome == 1 ? "Crashed" : outcome == 2 ? "WaterMain" : "Finished";
    p.correctStar = stars & 1;
    p.timeStar = stars & 2;
    p.damageStar = stars & 4;
    // Tested while still 64 bits wide, before the conversion to size_t.
    if (frameCount > MaxFrames) return fail("the recording holds more frames than any play could");
    if (!ReadFrames(r, static_cast<size_t>(frameCount), p.frames, why)) return fail(why);
    const uint64_t ghostCount = r.Varint();
    if (!r.ok) return fail("the recording is cut short");
    // Ties the samples to the frames already read, which also bounds the reserve that follows.
    if (ghostCount > frameCount / GhostInterval + 1) return fail("the recording is damaged (too many ghost samples)");
    p.ghost.reserve(static_cast<size_t>(ghostCount));
    std::array<int64_t, GhostValues> last{};
    constexpr int64_t Limit = static_cast<int64_t>(1000.0f * GhostScale);
    for (uint64_t n = 0; n < ghostCount; ++n) {
        GhostSample g;
        for (int i = 0; i < GhostValues; ++i) {
            int64_t& v = last[static_cast<size_t>(i)];
            const int64_t d = r.Signed();
            // The widest valid change is from -1000 to 1000, twice the limit. Testing the change
            // alone first keeps v + d from overflowing.
            if (d > 2 * Limit || d < -2 * Limit || v + d > Limit || v + d < -Limit)
                return fail("the recording is damaged (a ghost value out of range)");
            v += d;
            const float value = static_cast<float>(v) / GhostScale;
            if (i < 5)
                g.channels[static_cast<size_t>(i)] = value;
            else
                g.progress = value;
        }
        // Zeros read past the end look like unchanged values, so each sample is checked before it
        // is kept.
        if (!r.ok) return fail("the recording is cut short");
        p.ghost.push_back(g);
    }
    // Leftover bytes can pass the checksum, so they are refused here.
    if (!r.AtEnd()) return fail("the recording is damaged (bytes after its end)");
    return p;
}

bool PlayRecording::Write(const std::filesystem::path& file) const {
    const std::vector<uint8_t> bytes = Encode();
    // The length is passed along with the pointer, so zero bytes in the recording do not end the
    // text early.
    return engine::TextFile::Write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<PlayRecording> PlayRecording::Read(const std::filesystem::path& file, std::string* error) {
    const std::optional<std::string> text = engine::TextFile::Read(file);
    if (!text) {
        if (error) *error = "the file cannot be read";
        return std::nullopt;
    }
    // The span only borrows the text, which lives until Decode has copied what it needs into the
    // result.
    return Decode(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()), error);
}

}  // namespace game

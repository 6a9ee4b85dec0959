// Synthesises every sound of the game as 22050 Hz mono 16-bit WAV data. The game names
// some of them ".mp3" or ".m4a"; the audio layer recognises the data by its content.
//
//   qt_sound_synth <output folder> [manifest]
// With a manifest, checks that its sound lines name exactly the sounds made here.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sounds are built additively: each recipe function starts from a silent buffer, mixes tones and
// noise bursts into it, scales the sum to a chosen peak and returns it. Loops also get their end
// blended into their start. main pairs the recipes with output names, compares those names with
// the manifest if one is given, and only then renders and writes the sounds one by one. Noise
// comes from fixed seeds, so nothing random varies between runs.
constexpr int kRate = 22050;
constexpr double kTau = 2 * M_PI;

using Buffer = std::vector<double>;

// Small deterministic noise source.
struct Noise {
    // Must not be zero: the shifts and xors would then return zero forever. Multiplying by an odd
    // constant keeps different seeds apart, and the + 1 makes seed 0 start at 1.
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits, 0 to 16777215, are divided by 8388608 and shifted down, giving -1 up to
        // just under 1.
        return (s & 0xffffff) / double(0x800000) - 1.0;
    }
};

Buffer silence(double seconds) { return Buffer(size_t(seconds * kRate), 0.0); }

// Attack-decay envelope value at time t.
double env(double t, double attack, double decay) {
    // The level climbs linearly to 1 at `attack`, then falls to about 0.37 after each further
    // `decay` seconds. An attack of 0 skips the division and starts at full level.
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A tone whose frequency follows f(t), mixed into `b` from `start`.
void tone(Buffer& b, double start, double length, const std::function<double(double)>& f, double amp, double attack,
          double decay, double harmonics = 0.0) {
    // Phase is summed sample by sample, so a gliding f(t) bends the pitch without jumps. f and the
    // envelope get the time since the tone's own start, not the buffer's.
    double phase = 0;
    size_t s0 = size_t(start * kRate);
    size_t n = size_t(length * kRate);
    // Whatever would run past the buffer is dropped, so a recipe must reserve enough silence for
    // its last tone.
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        double t = double(i) / kRate;
        phase += kTau * f(t) / kRate;
        // With harmonics 0.3 the second harmonic has 0.15 and the third 0.075 of the fundamental's
        // strength.
        double v = std::sin(phase) + harmonics * 0.5 * std::sin(2 * phase) + harmonics * 0.25 * std::sin(3 * phase);
        // Full level until 5 ms before the end (0.005 * 200 = 1), then a straight ramp towards
        // zero.
        double fade = std::min(1.0, (length - t) * 200);  // no click at the end
        b[s0 + i] += amp * env(t, attack, decay) * v * fade;
    }
}

// Band-limited noise: a one-pole low-pass of white noise, optionally high-passed.
void noise(Buffer& b, double start, double length, double amp, double lowpass, double highpass, uint32_t seed,
           const std::function<double(double)>& shape) {
    Noise n(seed);
    double lp = 0, hpState = 0, prevLp = 0;
    // Smoothing factor for the cutoff in Hz: 900 gives about 0.23, heavily smoothed, and 9000
    // about 0.92, nearly raw noise.
    double a = 1 - std::exp(-kTau * lowpass / kRate);
    double h = highpass > 0 ? std::exp(-kTau * highpass / kRate) : 0;
    size_t s0 = size_t(start * kRate), len = size_t(length * kRate);
    for (size_t i = 0; i < len && s0 + i < b.size(); ++i) {
        double t = double(i) / kRate;
        lp += a * (n.next() - lp);
        double v = lp;
        if (highpass > 0) {
            // Passes on changes of the low-passed signal and lets its slow drift decay. prevLp
            // must be updated after this line, since the difference needs the previous sample.
            hpState = h * (hpState + lp - prevLp);
            prevLp = lp;
            v = hpState;
        }
        b[s0 + i] += amp * shape(t) * v;
    }
}

// Makes the end flow into the start: the last `seconds` are cross-faded over the beginning.
Buffer loopable(const Buffer& b, double seconds) {
    // `b` must last at least twice `seconds`, because the result is shorter by x samples and the
    // blend writes x of them.
    size_t x = size_t(seconds * kRate);
    Buffer out(b.begin(), b.end() - long(x));
    for (size_t i = 0; i < x; ++i) {
        double t = double(i) / x;
        // At i = 0 this is exactly the sample that followed the last one kept, so the wrap-around
        // is continuous. The weights add up to 1, so the blend cannot exceed the peak set by
        // normalise.
        out[i] = out[i] * t + b[b.size() - x + i] * (1 - t);
    }
    return out;
}

void normalise(Buffer& b, double peak) {
    // The tiny floor keeps an all-zero buffer from dividing by zero. Because of this scaling, the
    // amplitudes within a recipe matter only relative to each other.
    double m = 1e-9;
    for (double v : b) m = std::max(m, std::abs(v));
    for (double& v : b) v = v / m * peak;
}

bool writeWav(const std::string& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = uint32_t(b.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data header, plus the samples.
    u32(36 + data);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must change
    // together if the format does.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (double v : b) {
        // Full scale is symmetric: -1 becomes -32767 and 0.5 becomes 16384. The clamp keeps larger
        // values from wrapping round in 16 bits.
        int s = int(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        u16(uint16_t(int16_t(s)));
    }
    return bool(out);
}

// ---- the sounds ----

Buffer buttonPop() {
    Buffer b = silence(0.16);
    tone(
        b, 0, 0.16, [](double t) { return 620 - 1800 * t; }, 0.8, 0.003, 0.04);
    tone(
        b, 0, 0.05, [](double) { return 1800; }, 0.15, 0.001, 0.01);
    normalise(b, 0.7);
    return b;
}

Buffer otherButton() {
    Buffer b = silence(0.26);
    tone(
        b, 0.0, 0.12, [](double) { return 1046.5; }, 0.6, 0.004, 0.05, 0.3);
    tone(
        b, 0.09, 0.17, [](double) { return 1318.5; }, 0.6, 0.004, 0.06, 0.3);
    normalise(b, 0.6);
    return b;
}

Buffer dressUpChime() {
    Buffer b = silence(0.6);
    const double notes[] = {1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 3; ++i) {
        double f = notes[i];
        tone(
            b, i * 0.07, 0.5 - i * 0.05, [f](double) { return f; }, 0.5, 0.002, 0.12);
        // A short partial at a non-whole multiple of the note gives a metallic, bell-like strike.
        tone(
            b, i * 0.07, 0.3, [f](double) { return f * 2.76; }, 0.12, 0.001, 0.05);
    }
    normalise(b, 0.6);
    return b;
}

// A little voice: a vowel-ish tone with vibrato following a pitch contour.
void voice(Buffer& b, double start, double len, const std::function<double(double)>& pitch, double amp) {
    tone(
        b, start, len, [&](double t) { return pitch(t) * (1 + 0.02 * std::sin(kTau * 6 * t)); }, amp, 0.02, len * 0.7,
        0.8);
}

Buffer normalVoice() {
    Buffer b = silence(0.55);
    voice(
        b, 0, 0.22, [](double t) { return 420 + 80 * t; }, 0.6);
    voice(
        b, 0.26, 0.26, [](double t) { return 470 - 120 * t; }, 0.6);
    normalise(b, 0.6);
    return b;
}

Buffer happyVoice() {
    Buffer b = silence(0.75);
    for (int i = 0; i < 3; ++i) {
        // The three chirps start at 560, 650 and 740 Hz, and each rises by about 144 Hz over its
        // 0.16 s.
        double base = 560 + i * 90;
        voice(
            b, i * 0.2, 0.16, [base](double t) { return base + 900 * t; }, 0.6);
    }
    noise(b, 0.58, 0.15, 0.05, 6000, 2000, 5, [](double t) { return env(t, 0.01, 0.05); });
    normalise(b, 0.65);
    return b;
}

Buffer sadVoice() {
    Buffer b = silence(0.95);
    voice(
        b, 0, 0.9, [](double t) { return 520 - 230 * t + 20 * std::sin(kTau * 3 * t); }, 0.6);
    normalise(b, 0.55);
    return b;
}

Buffer blowVoice() {
    Buffer b = silence(0.8);
    noise(b, 0, 0.7, 0.7, 2500, 300, 7, [](double t) { return env(t, 0.08, 0.35); });
    for (int i = 0; i < 4; ++i)  // little bubble pops
        tone(
            b, 0.2 + i * 0.13, 0.06, [i](double t) { return 900 + i * 120 + 4000 * t; }, 0.25, 0.002, 0.015);
    normalise(b, 0.55);
    return b;
}

Buffer weirdVoice() {
    Buffer b = silence(0.8);
    voice(
        b, 0, 0.75, [](double t) { return 300 + 140 * std::sin(kTau * 4.5 * t) * (1 - t); }, 0.6);
    normalise(b, 0.55);
    return b;
}

Buffer showerLoop() {
    Buffer b = silence(2.3);
    noise(b, 0, 2.3, 0.6, 5000, 400, 11, [](double) { return 1.0; });
    noise(b, 0, 2.3, 0.4, 900, 0, 12, [](double t) { return 0.7 + 0.3 * std::sin(kTau * 1.3 * t); });
    Noise r(13);
    for (int i = 0; i < 40; ++i) {  // droplets
        // next() + 1 lies in 0 to 2, so droplets start before 2.2 s and end before the buffer
        // does. Time and pitch share one noise stream, so an extra draw would change the later
        // droplets.
        double at = (r.next() + 1) * 1.1;
        double f = 1400 + (r.next() + 1) * 900;
        tone(
            b, at, 0.05, [f](double t) { return f + 3000 * t; }, 0.08, 0.001, 0.012);
    }
    normalise(b, 0.5);
    return loopable(b, 0.3);
}

Buffer dryerHum() {
    Buffer b = silence(1.3);
    noise(b, 0, 1.3, 0.5, 3000, 500, 21, [](double) { return 1.0; });
    tone(
        b, 0, 1.3, [](double) { return 180; }, 0.25, 0.02, 100, 0.9);
    // 362 Hz lies 2 Hz above the second harmonic of the 180 Hz tone, so the two beat twice a
    // second. The decay of 100 s keeps both practically level, as a loop needs.
    tone(
        b, 0, 1.3, [](double) { return 362; }, 0.1, 0.02, 100);
    normalise(b, 0.45);
    return loopable(b, 0.2);
}

Buffer scissorSnip() {
    Buffer b = silence(0.3);
    for (int i = 0; i < 2; ++i) {
        double at = i * 0.13;
        // A separate seed per snip keeps the two bursts from being identical.
        noise(b, at, 0.06, 0.8, 9000, 2500, 31 + i, [](double t) { return env(t, 0.001, 0.012); });
        tone(
            b, at, 0.08, [](double) { return 3300; }, 0.2, 0.001, 0.02);
    }
    normalise(b, 0.6);
    return b;
}

Buffer curlSwirl() {
    Buffer b = silence(0.45);
    tone(
        b, 0, 0.42, [](double t) { return 700 + 900 * t + 120 * std::sin(kTau * 14 * t); }, 0.5, 0.02, 0.25);
    normalise(b, 0.5);
    return b;
}

Buffer sprayHiss() {
    Buffer b = silence(0.4);
    noise(b, 0, 0.38, 0.8, 9000, 3000, 41, [](double t) { return env(t, 0.02, 0.14); });
    normalise(b, 0.45);
    return b;
}

// The looping background tune: a kalimba melody over a soft bass, shaker and wood block,
// 96 beats per minute, eight bars of four beats (20 s).
Buffer jungleTune() {
    // A beat lasts 0.625 s and a bar 2.5 s.
    const double beat = 60.0 / 96;
    const int bars = 8;
    const double length = bars * 4 * beat;
    Buffer b = silence(length + 2.0);  // the tail is folded back onto the start
    // Semitones count from middle C: 0 is 261.63 Hz, 9 is about 440 Hz and -12 is half the pitch.
    auto note = [](int semis) { return 261.63 * std::pow(2.0, semis / 12.0); };
    auto kalimba = [&](double at, int semis, double amp) {
        double f = note(semis);
        tone(
            b, at, 1.4, [f](double) { return f; }, amp, 0.003, 0.35);
        tone(
            b, at, 0.4, [f](double) { return f * 3.01; }, amp * 0.18, 0.001, 0.06);
    };
    // melody in C major pentatonic, two bars per phrase (beats, semitone)
    constexpr int R = 99;  // rest
    const int melody[8][8] = {{7, 9, 12, 9, 7, 4, 7, R}, {2, 4, 7, 4, 2, 0, 2, R},     {7, 9, 12, 14, 12, 9, 7, 4},
                              {2, 4, 2, 0, -3, 0, R, R}, {12, R, 9, 12, 14, R, 12, 9}, {7, 9, 7, 4, 2, 4, 7, R},
                              {4, 7, 9, 12, 9, 7, 4, 2}, {0, 2, 4, 2, 0, R, 0, R}};
    for (int bar = 0; bar < bars; ++bar) {
        for (int e = 0; e < 8; ++e) {
            int s = melody[bar][e];
            if (s == R) continue;
            kalimba(bar * 4 * beat + e * beat / 2, s, 0.32);
        }
        // bass on beats 1 and 3
        const int roots[8] = {-12, -17, -12, -19, -15, -12, -17, -12};
        for (int k = 0; k < 2; ++k) {
            // The second bass note is a fifth above the root. In the first bar, -24 gives about 65
            // Hz and -17 about 98 Hz.
            double f = note(roots[bar] + (k ? 7 : 0) - 12);
            tone(
                b, bar * 4 * beat + k * 2 * beat, beat * 1.8, [f](double) { return f; }, 0.35, 0.01, 0.4, 0.4);
        }
        // shaker on every eighth, wood block on beats 2 and 4
        for (int e = 0; e < 8; ++e) {
            double at = bar * 4 * beat + e * beat / 2;
            // Even eighths fall on the beat and are louder. The seed differs for each of the 64
            // strokes.
            noise(b, at, 0.08, e % 2 ? 0.05 : 0.08, 9000, 4000, uint32_t(100 + bar * 8 + e),
                  [](double t) { return env(t, 0.004, 0.025); });
            if (e == 2 || e == 6)
                tone(
                    b, at, 0.08, [](double t) { return 880 - 800 * t; }, 0.18, 0.001, 0.02);
        }
    }
    // fold the tail over the start so the loop is seamless
    size_t n = size_t(length * kRate);
    // Notes still ringing after 20 s are added to the opening, where they sound when the loop
    // repeats. Normalising has to follow, because the sums can raise the peak.
    for (size_t i = n; i < b.size(); ++i) b[i - n] += b[i];
    b.resize(n);
    normalise(b, 0.6);
    return b;
}

struct Sound {
    const char* name;
    // Called only when the file is about to be written, so a manifest mismatch costs no synthesis.
    std::function<Buffer()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [manifest]\n", argv[0]);
        return 2;
    }
    const std::vector<Sound> sounds = {
        {"BtnpressSound.mp3", buttonPop}, {"other button.mp3", otherButton},     {"DressUpBtn.mp3", dressUpChime},
        {"Normal_cat.mp3", normalVoice},  {"Happy_cat.mp3", happyVoice},         {"Sad_cat.mp3", sadVoice},
        {"Blow_cat.mp3", blowVoice},      {"Wierd_cat.mp3", weirdVoice},         {"Shower.m4a", showerLoop},
        {"HairDryer.m4a", dryerHum},      {"Scissor.m4a", scissorSnip},          {"CSC.m4a", curlSwirl},
        {"sprey.m4a", sprayHiss},         {"jungle_instrument.mp3", jungleTune},
    };
    if (argc >= 3) {
        std::ifstream in(argv[2]);
        std::set<std::string> listed, made;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string name, kind;
            std::getline(f, name, '\t');
            std::getline(f, kind, '\t');
            // Picture lines carry a width in the second field and are passed over.
            if (kind == "sound") listed.insert(name);
        }
        for (auto& s : sounds) made.insert(s.name);
        // A missing or an extra name fails alike, before anything is written. An unreadable
        // manifest leaves `listed` empty and fails too.
        if (listed != made) {
            std::fprintf(stderr, "the manifest's sounds differ from the synthesised ones\n");
            return 1;
        }
    }
    for (auto& s : sounds) {
        std::string path = std::string(argv[1]) + "/" + s.name;
        // The output folder must already exist. The first failure stops the run, and files written
        // before it stay.
        if (!writeWav(path, s.make())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

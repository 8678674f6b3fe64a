// The sound recipes of the asset generator (see Synth.h). Each sound is
// mixed from a few voices (bells, brass, drums, filtered noise, a formant
// voice), then levelled to the same peak and faded at its ends.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

namespace vell::assets {
namespace {

// Each recipe starts from a silent or voiced Wave, mixes further voices into it at given times,
// and returns raw samples at no particular level. The voices all go through Render, which calls a
// function of time once per sample; filters, noise and running phases live inside that function.
// The two public list builders pass every finished mix through Finish, so gains inside a recipe
// only set the balance between its voices. WriteWav then turns such a Wave into 16-bit
// little-endian data. Noise comes from fixed seeds, so a changed seed changes the sound.
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
// Every sound is levelled to this peak, leaving headroom for the mixer,
// unless its loudness (root mean square) passes the target first, so
// that long brass notes are not louder than short knocks.
constexpr float PEAK_LEVEL = 0.72f;
constexpr float LOUDNESS_TARGET = 0.2f;
// The tick repeats every second near the end of a turn: it stays soft.
constexpr float TICK_LEVEL = 0.6f;
// Fade at both ends so no sound starts or stops with a click.
constexpr double EDGE_FADE_SECONDS = 0.004;

int Samples(double seconds) {
    // Rounds to the nearest whole sample, so it serves for lengths and for start positions alike:
    // 0.06 s gives 1323 samples and 0.004 s gives 88.
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

// Deterministic white noise, so the files are the same on every build.
struct Noise {
    uint32_t state;
    float Next() {
        // The product wraps modulo 2 to the 32nd, which unsigned arithmetic defines, so the
        // sequence depends on the seed alone.
        state = state * 1664525u + 1013904223u;
        // Takes bits 8 to 23, a value of 0 to 65535, and maps it to -1 up to just below 1. The
        // lowest eight bits are dropped because they repeat with short periods in a generator of
        // this kind.
        return static_cast<float>((state >> 8) & 0xffff) / 32768.0f - 1.0f;
    }
};

// A biquad band-pass or low-pass filter (constant peak gain), retuned per sample when asked.
struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. BandPass and LowPass leave them alone, so a filter can be
    // retuned in the middle of a sound without losing its state.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void BandPass(double f, double q) {
        const double w = TWO_PI * f / SAMPLE_RATE, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        // All coefficients are divided by a0 here, so Run needs no division. The frequency must
        // lie between 0 and half the sample rate, and q must not be zero.
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    void LowPass(double f, double q) {
        const double w = TWO_PI * f / SAMPLE_RATE, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        const double c = std::cos(w);
        // The three b values sum to the same as 1 + a1 + a2, so a constant input passes at gain 1.
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves on before the newer one replaces it; in the other order both
        // history slots would hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Attack then exponential decay with time constant tau.
double Pluck(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold at full, then release, over the length len.
double Swell(double t, double len, double attack, double release) {
    if (t < 0 || t > len) return 0;
    if (t < attack) return t / attack;
    // The attack test comes first, so a note shorter than attack plus release would jump in level
    // where the two ramps meet. Callers keep them apart, often by making the release a fraction of
    // the length.
    if (t > len - release) return (len - t) / release;
    return 1;
}

// Calls f exactly once per sample, in rising time from 0. The voices with a running phase, filter
// or noise source rely on this, since each call moves their state on by one sample.
Wave Render(double seconds, const std::function<double(double)>& f) {
    Wave w;
    w.samples.resize(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<float>(f(double(i) / SAMPLE_RATE));
    return w;
}

// Adds without limiting, so a sum may pass 1 until Finish scales it. The start time must not be
// negative, because the cast to size_t would turn it into a huge index.
void Mix(Wave& into, const Wave& voice, double at, double gain) {
    const size_t start = static_cast<size_t>(Samples(at));
    // The target grows to hold a voice that runs past its end, and the new samples start at zero.
    // It is never shortened.
    if (into.samples.size() < start + voice.samples.size())
        into.samples.resize(start + voice.samples.size());
    for (size_t i = 0; i < voice.samples.size(); ++i)
        into.samples[start + i] += static_cast<float>(gain) * voice.samples[i];
}

// Belongs after the last Mix: it measures the whole sound, and a voice added later would escape
// both the levelling and the fades. The level factor scales the result once both limits are met.
Wave Finish(Wave w, float level = 1.0f) {
    float peak = 0;
    double energy = 0;
    for (float s : w.samples) {
        peak = std::max(peak, std::fabs(s));
        energy += double(s) * s;
    }
    const float loudness =
        w.samples.empty() ? 0.0f : float(std::sqrt(energy / double(w.samples.size())));
    // A silent or empty wave keeps its samples, and the test also keeps both divisions below from
    // dividing by zero.
    if (peak > 0) {
        // The smaller gain wins. A peak of 0.9 with a loudness of 0.5 gives min(0.8, 0.4) = 0.4,
        // so loudness decides; with a loudness of 0.1 it is min(0.8, 2.0) = 0.8, so the peak
        // decides.
        const float gain = std::min(PEAK_LEVEL / peak, LOUDNESS_TARGET / loudness) * level;
        for (float& s : w.samples)
            s *= gain;
    }
    // At most half the wave, so the two fades never overlap in a very short sound. Normally this
    // is 88 samples.
    const size_t fade =
        std::min(w.samples.size() / 2, static_cast<size_t>(Samples(EDGE_FADE_SECONDS)));
    // At i = 0 the factor is 0, so the first and the last sample become exactly zero.
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        w.samples[i] *= g;
        w.samples[w.samples.size() - 1 - i] *= g;
    }
    return w;
}

// ---- voices -------------------------------------------------------------

// A struck bell or chime: partials (ratio, weight) decaying with tau, the
// higher ones faster.
Wave Bell(double f, double seconds, double tau,
          const std::vector<std::pair<double, double>>& partials) {
    // The decay time is divided by the root of the ratio: a partial at ratio 4 dies twice as fast,
    // while one at 0.5 rings about 1.4 times longer than the base tone. Partials should stay below
    // half the sample rate, or they fold back as false tones.
    return Render(seconds, [=](double t) {
        double v = 0;
        for (const auto& [ratio, weight] : partials)
            v +=
                weight * std::sin(TWO_PI * f * ratio * t) * Pluck(t, 0.002, tau / std::sqrt(ratio));
        return v;
    });
}

Wave Chime(double f, double seconds) {
    return Bell(f, seconds, 0.22, {{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.06}});
}

// A brass note: harmonics whose brightness opens with the attack, a little vibrato.
Wave Brass(double f, double seconds, double brightness, double vibrato) {
    return Render(seconds, [=](double t) {
        // The release is capped at a third of the note, so a 0.16 s note releases over about 0.053
        // s and still has room for its 0.03 s attack.
        const double env = Swell(t, seconds, 0.03, std::min(0.12, seconds / 3));
        const double open = std::min(1.0, t / 0.06) * brightness;
        // The vibrato is a phase offset in radians that grows to full over the first 0.3 s, so
        // short notes hardly show it.
        const double phase =
            TWO_PI * f * t + vibrato * std::sin(TWO_PI * 5.2 * t) * std::min(1.0, t / 0.3);
        double v = 0;
        // Harmonic n is weighted by open to the power n - 1, so the fundamental is present from
        // the start and the upper ones follow as open rises. With eight harmonics the highest note
        // used, C6, reaches 8372 Hz, still below half the sample rate.
        for (int n = 1; n <= 8; ++n)
            v += std::sin(n * phase) * std::pow(open, n - 1) / n;
        return env * v;
    });
}

// A drum or thud: a sine whose pitch falls from f0 to f1.
Wave Thud(double f0, double f1, double seconds, double tau) {
    double phase = 0;
    return Render(seconds, [=](double t) mutable {
        // Starts at f0 and closes in on f1. For 170 to 80 Hz with tau 0.05 the pitch is about 113
        // Hz after 0.03 s.
        const double f = f1 + (f0 - f1) * std::exp(-t / (tau * 0.6));
        // The phase is summed sample by sample because the pitch changes; multiplying the current
        // pitch by the elapsed time would bend the tone wrongly.
        phase += TWO_PI * f / SAMPLE_RATE;
        return std::sin(phase) * Pluck(t, 0.002, tau);
    });
}

// Noise through a band-pass whose centre glides from f0 to f1.
Wave NoiseBand(double f0, double f1, double q, double seconds, double attack, double tau,
               uint32_t seed) {
    // Copied into the function below, so every call of NoiseBand starts afresh and equal arguments
    // give equal samples.
    Noise noise{seed};
    Biquad filter;
    return Render(seconds, [=](double t) mutable {
        // Retuned for each sample along a straight line: from 600 to 2400 Hz the centre is 1500 Hz
        // halfway through.
        filter.BandPass(f0 + (f1 - f0) * (t / seconds), q);
        return filter.Run(noise.Next()) * Pluck(t, attack, tau) * 3.0;
    });
}

// Low rumbling noise.
Wave Rumble(double cutoff, double seconds, double tau, uint32_t seed) {
    Noise noise{seed};
    Biquad filter;
    // The cutoff stays fixed, so the filter is tuned once before it is copied into the function.
    filter.LowPass(cutoff, 0.8);
    return Render(seconds,
                  [=](double t) mutable { return filter.Run(noise.Next()) * Pluck(t, 0.01, tau); });
}

// A metal clang: inharmonic partials.
Wave Clang(double f, double seconds, double tau) {
    return Bell(f, seconds, tau, {{1, 1}, {2.76, 0.6}, {5.40, 0.32}, {8.93, 0.16}});
}

// A short spoken call: a buzzing voice through three formant filters that
// glide from one vowel (fa1, fa2, fa3) to another (fb1, fb2, fb3).
Wave Voice(double pitch0, double pitch1, double seconds, double fa1, double fa2, double fa3,
           double fb1, double fb2, double fb3) {
    // Three separate filters, because each keeps its own history while all are fed the same
    // source.
    Biquad f1, f2, f3;
    double phase = 0;
    return Render(seconds, [=](double t) mutable {
        // The clamp holds the first vowel for about the first 14 % of the call and the second for
        // the last 14 %; the glide fills the time between. The pitch follows the same u.
        const double u =
            std::clamp(t / seconds * 1.4 - 0.2, 0.0, 1.0); // the glide, mostly in the middle
        const double pitch = pitch0 + (pitch1 - pitch0) * u + 3 * std::sin(TWO_PI * 6 * t);
        phase += pitch / SAMPLE_RATE;
        // The phase counts cycles here, not radians; keeping the fraction makes the sawtooth drop
        // from 1 to -1 once per cycle.
        phase -= std::floor(phase);
        const double source = 1.0 - 2.0 * phase; // sawtooth: a bright buzz
        f1.BandPass(fa1 + (fb1 - fa1) * u, 5);
        f2.BandPass(fa2 + (fb2 - fa2) * u, 8);
        f3.BandPass(fa3 + (fb3 - fa3) * u, 10);
        const double v = f1.Run(source) + 0.6 * f2.Run(source) + 0.25 * f3.Run(source);
        return v * Swell(t, seconds, 0.025, 0.07);
    });
}

// A base for Mix that fixes the least length of a sound, so that it can end in a quiet tail after
// its last voice.
Wave Silence(double seconds) {
    return Render(seconds, [](double) { return 0.0; });
}

// Note frequencies used below.
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, G4 = 392.00, A4 = 440.00;
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.00, C6 = 1046.50, G6 = 1567.98;

// ---- fixed sounds -------------------------------------------------------

Wave Tick() {
    Wave w = Bell(1800, 0.06, 0.012, {{1, 1}, {2.3, 0.4}});
    Mix(w, NoiseBand(3000, 3000, 2, 0.02, 0.001, 0.004, 11), 0, 0.3);
    return w;
}

Wave TimeOut() {
    Wave w = Silence(0.6);
    // The second note starts at 0.22 s, just as the first ends, and stops at 0.58 s, inside the
    // 0.6 s base.
    Mix(w, Brass(E5, 0.22, 0.55, 0.0), 0.0, 1.0);
    Mix(w, Brass(A4, 0.36, 0.55, 0.0), 0.22, 1.0);
    return w;
}

Wave Victory() {
    Wave w = Silence(1.9);
    // Notes start every 0.13 s but last 0.16 s, so each overlaps the next slightly; the fifth
    // step, 0.52 s, is where the long closing chord begins.
    const double notes[] = {G4, C5, E5, G5};
    for (int i = 0; i < 4; ++i)
        Mix(w, Brass(notes[i], 0.16, 0.75, 0.0), 0.13 * i, 0.8);
    Mix(w, Brass(C6, 1.3, 0.8, 0.004), 0.52, 0.9);
    Mix(w, Brass(E5, 1.25, 0.6, 0.003), 0.56, 0.45);
    Mix(w, Brass(G5, 1.25, 0.6, 0.003), 0.56, 0.4);
    Mix(w, Thud(110, 55, 0.5, 0.15), 0.52, 0.9);
    return w;
}

Wave YourTurn() {
    Wave w = Silence(0.7);
    Mix(w, Chime(E5, 0.5), 0.0, 0.8);
    Mix(w, Chime(A5, 0.6), 0.12, 1.0);
    return w;
}

Wave Sweep(double f0, double f1, double seconds) {
    double phase = 0;
    return Render(seconds, [=](double t) mutable {
        // Moves by equal ratios rather than equal steps, as the ear hears pitch: from 440 to 880
        // Hz the midpoint is 622 Hz. Both ends must be above zero.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        phase += TWO_PI * f / SAMPLE_RATE;
        return (std::sin(phase) + 0.25 * std::sin(2 * phase)) *
               Swell(t, seconds, 0.01, seconds * 0.5);
    });
}

Wave Connect() {
    Wave w = Sweep(440, 880, 0.16);
    // Starts just before the 0.16 s sweep ends; Mix extends the wave to 0.44 s.
    Mix(w, Chime(A5 * 2, 0.3), 0.14, 0.35);
    return w;
}

Wave Disconnect() {
    return Sweep(880, 300, 0.28);
}

Wave NewGame() {
    Wave w = Silence(0.9);
    const double notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i)
        Mix(w, Chime(notes[i], 0.6), 0.08 * i, 0.8);
    return w;
}

Wave Surrender() {
    Wave w = Silence(1.5);
    Mix(w, Brass(G4, 0.4, 0.45, 0.002), 0.0, 1.0);
    Mix(w, Brass(E4, 0.4, 0.45, 0.002), 0.36, 1.0);
    Mix(w, Brass(C4, 0.75, 0.45, 0.004), 0.72, 1.0);
    return w;
}

// ---- theme sounds -------------------------------------------------------

Wave Chop(double knock, uint32_t seed) {
    // The noise gives the bite of the blade and the falling thud the body of the wood. Two strokes
    // in one recipe take different seeds, so their noise is not identical.
    Wave w = NoiseBand(1500, 1100, 3, 0.08, 0.001, 0.025, seed);
    Mix(w, Thud(knock * 1.5, knock, 0.08, 0.03), 0, 0.8);
    return w;
}

Wave KillMan(int strength, bool nordic) {
    // Strength runs from 1 to 4, so k is 0 to 3 and every term grows from a plain base. The sword
    // clang falls from 900 Hz at strength 1 to about 439 Hz at strength 4, and lasts 0.54 s
    // instead of 0.3 s.
    const double k = strength - 1;
    Wave w = Silence(0.35 + 0.08 * k);
    if (nordic) {
        Mix(w, Chop(300 - 40 * k, 40 + strength), 0, 1.0); // axe on a wooden shield
        Mix(w, Clang(700 / (1 + 0.3 * k), 0.3 + 0.08 * k, 0.08 + 0.03 * k), 0.01, 0.5);
    } else {
        Mix(w, Clang(900 / (1 + 0.35 * k), 0.3 + 0.08 * k, 0.10 + 0.05 * k), 0, 1.0); // sword clash
        Mix(w, NoiseBand(4000, 2500, 1.5, 0.06, 0.001, 0.015, 50 + strength), 0, 0.5);
    }
    Mix(w, Thud(160 - 20 * k, 60, 0.25, 0.07 + 0.02 * k), 0.04, 0.6 + 0.1 * k);
    return w;
}

Wave Oi(bool nordic) {
    // "Oi!" glides from o to i; the northern call is a deeper "hey".
    if (nordic) return Voice(118, 138, 0.34, 560, 1750, 2500, 300, 2250, 3000);
    return Voice(160, 200, 0.30, 480, 820, 2500, 300, 2250, 3050);
}

std::vector<std::pair<std::string, Wave>> MedievalSounds() {
    std::vector<std::pair<std::string, Wave>> s;
    {
        Wave w = NoiseBand(600, 2400, 2, 0.15, 0.02, 0.05, 1); // a swish
        Mix(w, Bell(900, 0.03, 0.006, {{1, 1}}), 0, 0.3);
        s.emplace_back("sound_pick_up", w);
    }
    {
        Wave w = Thud(170, 80, 0.16, 0.05);
        Mix(w, NoiseBand(900, 500, 1.5, 0.03, 0.001, 0.008, 2), 0, 0.4);
        s.emplace_back("sound_put_down", w);
    }
    {
        Wave w = Silence(0.45);
        Mix(w, Chime(C6, 0.3), 0, 0.8);
        Mix(w, Chime(G6, 0.35), 0.09, 0.8);
        s.emplace_back("sound_add", w);
    }
    {
        Wave w = Thud(120, 60, 0.3, 0.08);
        Mix(w, Clang(520, 0.3, 0.12), 0, 0.6);
        Mix(w, NoiseBand(2000, 1500, 1, 0.05, 0.001, 0.012, 3), 0, 0.4);
        s.emplace_back("sound_capture", w);
    }
    s.emplace_back("sound_oi", Oi(false));
    for (int m = 1; m <= 4; ++m)
        s.emplace_back("sound_kill_man" + std::to_string(m), KillMan(m, false));
    {
        Wave w = Silence(0.55);
        Mix(w, Chop(260, 4), 0, 1.0);
        Mix(w, Chop(240, 5), 0.16, 0.9);
        Mix(w, NoiseBand(5000, 3500, 0.8, 0.3, 0.05, 0.1, 6), 0.25, 0.25); // falling leaves
        s.emplace_back("sound_kill_tree_everywhere", w);
    }
    {
        Wave w = Silence(0.5);
        Mix(w, Chop(340, 7), 0, 1.0);
        Mix(w, Chop(320, 8), 0.15, 0.9);
        Mix(w, Thud(460, 400, 0.1, 0.04), 0.32, 0.6); // a coconut drops
        s.emplace_back("sound_kill_tree_coastal", w);
    }
    {
        Wave w = Rumble(320, 0.7, 0.22, 9);
        // Used for timing, not sound: it scatters the nine cracks between 0.03 and 0.48 s, in the
        // same places on every run, all within the 0.7 s rumble.
        Noise pick{10};
        for (int i = 0; i < 9; ++i) {
            const double at = 0.03 + 0.45 * (pick.Next() + 1) / 2;
            Mix(w, NoiseBand(1800, 1400, 2.5, 0.05, 0.001, 0.01, 20 + i), at, 0.35);
        }
        s.emplace_back("sound_kill_castle", w);
    }
    {
        Wave w = Bell(G4, 1.3, 0.55,
                      {{0.5, 0.6}, {1, 1}, {1.19, 0.5}, {1.56, 0.35}, {2.0, 0.3}, {2.5, 0.15}});
        Mix(w, Rumble(260, 0.8, 0.25, 12), 0, 0.5);
        s.emplace_back("sound_kill_capital", w);
    }
    return s;
}

Wave Crunch(double cutoff, double seconds, uint32_t seed) {
    // Two separate streams, so drawing a grain does not use up values of the hiss.
    Noise noise{seed}, grain{seed + 1000};
    Biquad filter;
    filter.LowPass(cutoff, 0.7);
    double hold = 0;
    return Render(seconds, [=](double t) mutable {
        // About 15 % of the samples draw a new loudness between 0 and 1, and the others keep the
        // last one. These sudden steps make the crackle; until the first draw the sound is silent.
        if (grain.Next() > 0.7) hold = (grain.Next() + 1) / 2; // grains of snow
        return filter.Run(noise.Next()) * hold * Pluck(t, 0.005, seconds / 3);
    });
}

std::vector<std::pair<std::string, Wave>> NordicSounds() {
    std::vector<std::pair<std::string, Wave>> s;
    s.emplace_back("sound_pick_up", Crunch(2400, 0.14, 100));
    {
        Wave w = Thud(130, 60, 0.2, 0.06);
        Mix(w, Crunch(1600, 0.12, 101), 0, 0.6);
        s.emplace_back("sound_put_down", w);
    }
    {
        Wave w = Silence(0.5);
        Mix(w, Brass(D4, 0.2, 0.5, 0.0), 0, 0.9);
        Mix(w, Brass(A4, 0.3, 0.5, 0.0), 0.15, 0.9);
        s.emplace_back("sound_add", w);
    }
    {
        Wave w = Thud(95, 45, 0.45, 0.14); // a war drum
        Mix(w, NoiseBand(700, 400, 1.2, 0.08, 0.001, 0.02, 102), 0, 0.5);
        s.emplace_back("sound_capture", w);
    }
    s.emplace_back("sound_oi", Oi(true));
    for (int m = 1; m <= 4; ++m)
        s.emplace_back("sound_kill_man" + std::to_string(m), KillMan(m, true));
    {
        Wave w = Silence(0.6);
        Mix(w, Chop(220, 103), 0, 1.0);
        Mix(w, Chop(200, 104), 0.18, 0.9);
        Mix(w, Crunch(900, 0.3, 105), 0.3, 0.5); // the fir falls into the snow
        s.emplace_back("sound_kill_tree_everywhere", w);
    }
    {
        Wave w = Silence(0.5);
        Mix(w, Chop(300, 106), 0, 1.0);
        Mix(w, Chop(280, 107), 0.14, 0.9);
        Mix(w, Crunch(1400, 0.2, 108), 0.28, 0.4);
        s.emplace_back("sound_kill_tree_coastal", w);
    }
    {
        Wave w = Rumble(260, 0.7, 0.2, 109);
        for (int i = 0; i < 6; ++i)
            Mix(w, Chop(180 + 25 * i, 110 + i), 0.05 + 0.07 * i, 0.5); // logs give way
        s.emplace_back("sound_kill_castle", w);
    }
    {
        Wave w = Brass(A4 / 2, 1.2, 0.55, 0.004); // a long horn
        // 330 Hz against the 220 Hz of the main horn, a fifth above it, entering late and softer.
        Mix(w, Brass(A4 * 0.75, 1.0, 0.4, 0.004), 0.15, 0.35);
        Mix(w, Rumble(240, 0.6, 0.2, 116), 0, 0.3);
        s.emplace_back("sound_kill_capital", w);
    }
    return s;
}

void PutLE(std::ofstream& out, uint32_t v, int bytes) {
    // Lowest byte first, whatever the byte order of the machine: 22050 is 0x5622 and goes out in
    // four bytes as 22 56 00 00.
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

bool WriteWav(const std::string& path, const Wave& wave) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    constexpr int BITS = 16;
    constexpr int CHANNELS = 1;
    const uint32_t dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4); // fmt chunk size
    PutLE(out, 1, 2);  // PCM
    PutLE(out, CHANNELS, 2);
    PutLE(out, SAMPLE_RATE, 4);
    PutLE(out, SAMPLE_RATE * CHANNELS * BITS / 8, 4); // bytes per second
    PutLE(out, CHANNELS * BITS / 8, 2);               // block align
    PutLE(out, BITS, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (float s : wave.samples) {
        // Scaling by 32767 maps -1 to 1 onto -32767 to 32767, so the cast to 16 bits cannot
        // overflow. Waves from Finish stay within 0.72 and are not clipped here.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutLE(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff, 2);
    }
    return static_cast<bool>(out);
}

// The names are complete file names, unlike the tags of ThemeSounds. Only the tick takes a lower
// level, which keeps its peak at or below 0.72 * 0.6 = 0.432.
std::vector<std::pair<std::string, Wave>> FixedSounds() {
    return {
        {"Tick.wav", Finish(Tick(), TICK_LEVEL)}, {"TimeOut.wav", Finish(TimeOut())},
        {"Victory.wav", Finish(Victory())},       {"YourTurn.wav", Finish(YourTurn())},
        {"Connect.wav", Finish(Connect())},       {"Disconnect.wav", Finish(Disconnect())},
        {"NewGame.wav", Finish(NewGame())},       {"Surrender.wav", Finish(Surrender())},
    };
}

std::vector<std::pair<std::string, Wave>> ThemeSounds(SoundStyle style) {
    // Both sets fill the same 13 tags in the same order, so the two themes differ in sound but not
    // in keys.
    auto sounds = style == SoundStyle::Medieval ? MedievalSounds() : NordicSounds();
    for (auto& [tag, wave] : sounds)
        wave = Finish(wave);
    return sounds;
}

} // namespace vell::assets

// Sound synthesis for the asset generator: a few plain building blocks
// (tones, noise, filters, envelopes) and the recipes of every wave file the
// game ships, written as 16-bit PCM mono. Plain C++, no Qt.
#pragma once

#include <string>
#include <vector>

namespace vell::assets {

constexpr int SAMPLE_RATE = 22050;

struct Wave {
    std::vector<float> samples; // -1..1 at SAMPLE_RATE
};

// Writes a RIFF/WAVE file of 16-bit PCM mono; false when it cannot be written.
bool WriteWav(const std::string& path, const Wave& wave);

// The fixed sounds of the program folder, by file name ("Tick.wav", ...).
std::vector<std::pair<std::string, Wave>> FixedSounds();

enum class SoundStyle { Medieval, Nordic };

// The move sounds of a theme, keyed by their theme tag ("sound_pick_up", ...).
std::vector<std::pair<std::string, Wave>> ThemeSounds(SoundStyle style);

} // namespace vell::assets

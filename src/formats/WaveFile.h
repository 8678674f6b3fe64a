// The length of a wave file, read from its RIFF headers: the sound player
// bounds the wait for a sound that must end before the game goes on. Only
// the chunk headers are read, never the sound itself, and only from a
// regular file (a pipe or a device in place of a sound never blocks).
#pragma once

#include <string>

namespace vell {

// The length of a PCM wave file in milliseconds (at most INT32_MAX), or -1
// when the file cannot be read, is not a regular file or is not a RIFF/WAVE
// file whose "fmt " chunk comes before its "data" chunk within the first
// WAVE_CHUNK_LIMIT chunks.
int WaveFileDurationMs(const std::string& path);

// Chunks looked at before giving up on a strange file.
constexpr int WAVE_CHUNK_LIMIT = 64;

} // namespace vell

// How loud a mix is, as broadcasters and stores measure it (ITU-R BS.1770):
// K-weighted, in LUFS, the integrated figure gated (blocks under -70 LUFS and
// those 10 LU under the ungated mean are left out), short-term on 3 s windows,
// momentary on 400 ms ones, and the true peak of the signal between samples
// (4x oversampled). Pure code on 16-bit interleaved frames, used by the mix
// tests and by tools/loudness.cpp on captures of the real output.
#pragma once

#include <cstdint>
#include <vector>

namespace bw::loudness {

constexpr float kSilence = -200.0f;  // the loudness of nothing at all

// The loudness of every 400 ms block (`window` seconds long), one every 100 ms,
// of `frames` frames of `channels` samples at `rate`; LUFS.
std::vector<float> Blocks(const std::int16_t* samples, long frames, int channels, int rate, float window = 0.4f);

// The gated mean of 400 ms blocks (as Blocks makes them): the integrated loudness.
float Integrated(const std::vector<float>& blocks);
float Integrated(const std::int16_t* samples, long frames, int channels, int rate);

// The highest level between samples, in dBTP (0 is full scale).
float TruePeak(const std::int16_t* samples, long frames, int channels);

// The highest sample, in dBFS.
float SamplePeak(const std::int16_t* samples, long frames, int channels);

}  // namespace bw::loudness

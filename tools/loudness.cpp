// bw_loudness FILE [RATE [CHANNELS]]: the loudness of a capture of the game's
// sound, raw 16-bit samples (44.1 kHz stereo unless told), as SDL's disk audio
// driver writes it (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE) or the mix
// tests keep it (BW_MIX_CAPTURE=DIR). Prints the integrated loudness (gated),
// the loudest 3 s and 400 ms, the true and sample peaks, how far left and
// right differ, and the sharp steps: a sample-to-sample step of over 0.02 of
// full scale that is over twice every step 0.3 to 2 ms from it. A seam, a cut
// or a gap of a few samples makes one; so does the onset of a sharp sound (a
// ratchet's click, a pluck), so they are a place to look, not a verdict.
// With -v, the 3 s loudness every 10 s and where the sharp steps are.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/loudness.h"

int main(int argc, char** argv) {
    bool verbose = argc > 1 && std::strcmp(argv[1], "-v") == 0;
    int first = verbose ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: bw_loudness [-v] FILE [RATE [CHANNELS]]\n");
        return 2;
    }
    const char* path = argv[first];
    int rate = argc > first + 1 ? std::atoi(argv[first + 1]) : 44100;
    int channels = argc > first + 2 ? std::atoi(argv[first + 2]) : 2;
    if (rate <= 0 || channels <= 0) {
        std::fprintf(stderr, "bw_loudness: bad rate or channel count\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bw_loudness: cannot read %s\n", path);
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    long frames = static_cast<long>(s.size()) / channels;
    using namespace bw::loudness;
    std::vector<float> blocks = Blocks(s.data(), frames, channels, rate);
    std::vector<float> shortTerm = Blocks(s.data(), frames, channels, rate, 3.0f);
    float loudest3 = kSilence, loudest04 = kSilence;
    for (float b : shortTerm) loudest3 = b > loudest3 ? b : loudest3;
    for (float b : blocks) loudest04 = b > loudest04 ? b : loudest04;
    long full = 0;
    for (std::int16_t v : s) full += v >= 32767 || v <= -32767;
    std::printf("%s: %.1f s, integrated %.1f LUFS, loudest 3 s %.1f LUFS, loudest 400 ms %.1f LUFS, "
                "true peak %.2f dBTP, sample peak %.2f dBFS, %ld samples at full scale\n",
                path, frames / static_cast<double>(rate), Integrated(blocks), loudest3, loudest04,
                TruePeak(s.data(), frames, channels), SamplePeak(s.data(), frames, channels), full);
    // Clicks.
    std::vector<float> step(static_cast<size_t>(frames), 0.0f);
    double side = 0, both = 0;
    for (long f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            if (f > 0) {
                float d = std::abs(s[f * channels + c] - s[(f - 1) * channels + c]) / 32768.0f;
                if (d > step[static_cast<size_t>(f)]) step[static_cast<size_t>(f)] = d;
            }
        if (channels == 2) {
            double l = s[f * 2], r = s[f * 2 + 1];
            side += (l - r) * (l - r);
            both += (l + r) * (l + r);
        }
    }
    const long kNear = rate / 500, kClose = rate / 3000;
    std::vector<double> sharp;
    for (long f = 1; f < frames; ++f) {
        float d = step[static_cast<size_t>(f)];
        if (d <= 0.02f) continue;
        float near = 0;
        for (long k = std::max(1L, f - kNear); k <= std::min(frames - 1, f + kNear); ++k)
            if (std::abs(k - f) > kClose && step[static_cast<size_t>(k)] > near) near = step[static_cast<size_t>(k)];
        if (d > 2.0f * near) sharp.push_back(f / static_cast<double>(rate));
    }
    if (channels == 2)
        std::printf("  left minus right %.1f dB under left plus right; %zu sharp steps\n",
                    both > 0 && side > 0 ? 10 * std::log10(both / side) : 999.0, sharp.size());
    if (verbose) {
        for (size_t i = 0; i < shortTerm.size(); i += 100) std::printf("  %6.1f s  %.1f LUFS\n", i / 10.0, shortTerm[i]);
        for (double t : sharp) std::printf("  sharp step at %.4f s\n", t);
    }
    return 0;
}

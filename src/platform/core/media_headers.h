// What the game reads from a picture's or a sound's header, without decoding
// it: the facts a picture or sound is drawn or played by, and whether it can be.
#pragma once

#include <string>

namespace bw {

// Clip length in seconds from a WAV or Ogg Vorbis file's headers; 0 if unreadable.
float ReadClipLength(const std::string& path);
// The same, or false with why the file cannot be decoded: for Ogg, every page
// is walked and its checksum checked, and the length its last page gives must
// be one its audio packets can hold; for WAV, the data chunk must be there
// (cut short, the length is of what is there). Longer than
// limits::kMaxClipSeconds is refused too.
bool ReadClipLength(const std::string& path, float& seconds, std::string& why);
// A PNG's width and height from its header (signature, IHDR and its checksum,
// a bit depth and colour type PNG has), its chunks walked to the end (each
// whole, its checksum right), without decoding it; false with why, also for a
// picture beyond limits::kMaxPictureSide or kMaxPicturePixels.
bool ReadPngHeader(const std::string& path, int& width, int& height, std::string& why);

}  // namespace bw

// The entry point of the media library: its table of backends.
#include "platform/sdl/media.h"

extern "C" const bw::MediaApi* bw_media_api() {
    static const bw::MediaApi api{
        bw::kMediaApiVersion, &bw::sdl::RunWindow, &bw::sdl::OpenDisplay, &bw::sdl::CreateMixerAudio, &bw::sdl::WriteScreenshot,
        &bw::sdl::ReadPictureRgba, &bw::sdl::DecodeClip,
    };
    return &api;
}

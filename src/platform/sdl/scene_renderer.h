// Drawing a frame: the one piece of code behind the window and the screenshots.
//
// Order on the screen, back to front:
//   1. the main camera's background colour
//   2. world pictures: sprite renderers and particle emitters, by drawing order
//      (higher on top), then depth (farther first), then scene order
//   3. screen-space UI images, by their order, then scene order; a held
//      button is drawn a little smaller and darker
//   4. whatever the ad client overlays (banner, full-screen ad)
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace bw {

class Engine;
struct SpriteAsset;
class PictureDecoder;

class SceneRenderer {
public:
    // Draws through `renderer` (a window's, or a software one over a surface);
    // the textures made here belong to it.
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's current state over the whole output, which should be
    // engine.screenWidth() x screenHeight() pixels. Does not present.
    void Draw(Engine& engine);

    // The picture's texture, decoded on first use; nullptr when it cannot be read.
    SDL_Texture* Texture(const SpriteAsset* asset);

    // Pictures of scene `scene` already being decoded: Texture takes them from
    // there, until another scene is drawn (the ones left unused are let go).
    void UseDecoded(std::unique_ptr<PictureDecoder> decoder, int scene);

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;  // by file path
    std::unique_ptr<PictureDecoder> decoded_;
    int decodedScene_ = -1;
};

// Decodes pictures on worker threads ahead of their first draw (the window's
// start-up decodes the first scene's pictures while the window opens). Only
// decoding happens there; textures are made on the drawing thread.
class PictureDecoder {
public:
    explicit PictureDecoder(std::vector<std::string> paths);
    ~PictureDecoder();  // waits for the workers
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // True when `path` is one of the pictures given.
    bool Has(const std::string& path) const;
    // The decoded picture, once it is ready (waiting for it if need be); the
    // caller owns it. nullptr with `error` when it cannot be read.
    SDL_Surface* Take(const std::string& path, std::string& error);

private:
    struct Job;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::thread> workers_;
    std::atomic<size_t> next_{0};
    void Work();
};

// Every picture the current scene shows or may show, by file path, once each:
// what a window decodes ahead of its first frame.
std::vector<std::string> ScenePictures(const Engine& engine);

// Decodes a PNG into a 32-bit RGBA surface whose fully transparent pixels take
// the colour of their visible neighbours, so smooth scaling leaves no dark rims.
// nullptr with `error` set when the file cannot be read.
SDL_Surface* LoadPicture(const std::string& path, std::string& error);

}  // namespace bw

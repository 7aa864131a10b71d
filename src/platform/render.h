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

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace bw {

class Engine;
struct SpriteAsset;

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

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;  // by file path
};

// Decodes a PNG into a 32-bit RGBA surface whose fully transparent pixels take
// the colour of their visible neighbours, so smooth scaling leaves no dark rims.
// nullptr with `error` set when the file cannot be read.
SDL_Surface* LoadPicture(const std::string& path, std::string& error);

}  // namespace bw

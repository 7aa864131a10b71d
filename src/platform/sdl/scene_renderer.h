// Drawing a frame: the one piece of code behind the window and the screenshots.
//
// Order on the screen, back to front:
//   1. the main camera's background colour
//   2. world pictures: sprite renderers and particle emitters, by drawing order
//      (higher on top), then depth (farther first), then scene order
//   3. screen-space UI images, by their order, then scene order; a held
//      button is drawn a little smaller and darker
//   4. whatever the ad client overlays (banner, full-screen ad)
//   5. the inspector overlay, when it is on, and what is wrong with content
//      saved under the running game (render/inspector.h)
//
// The drawing is scene_renderer.cpp; the textures it draws with, made ahead
// and let go, scene_textures.cpp; the decoding behind them, picture_decoder.h;
// screenshots, screenshot.cpp.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/picture_decoder.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace bw {

class Engine;
struct SpriteAsset;
class PictureDecoder;
class PicturePlan;
class BrowserPictures;

class SceneRenderer {
public:
    // Draws through `renderer` (a window's, or a software one over a surface);
    // the textures made here belong to it. With `ahead`, the pictures of the
    // scenes that can follow the one playing are decoded and uploaded while it
    // plays, a little each frame, and those no scene near needs are let go (a
    // window); without, each picture is made on its first draw and kept (shots).
    SceneRenderer(SDL_Renderer* renderer, bool ahead);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's current state over the whole output, which should be
    // engine.screenWidth() x screenHeight() pixels. Does not present. Then, with
    // `ahead`, a share of the work ahead.
    void Draw(Engine& engine);

    // The picture's texture, made on first use; nullptr when it cannot be read,
    // or while its file is still on its way, or while a browser's decoder has
    // it in hand (it is tried again later).
    SDL_Texture* Texture(const SpriteAsset* asset);

    // Pictures already being decoded (the first scene's, while the window
    // opens): Texture takes them from there. Where a browser lends its own
    // decoder, that decodes them instead, off the page's thread.
    void UseDecoded(std::unique_ptr<PictureDecoder> decoder);

    // Whether scene `index` may come in now: its pictures that are here are
    // textures, or it has waited for them as long as a player would not mind.
    // Asking puts them first in the work ahead, and gives that work more of
    // each frame meanwhile (the engine's sceneReady).
    bool ReadyFor(Engine& engine, int index);

    // Before a browser's first frame: a share of the work ahead (more of the
    // frame than while playing), and whether the scene playing may be shown
    // now: its pictures are textures, or it has waited for them as long as a
    // player would not mind. Always true without `ahead`.
    bool FirstSceneReady(Engine& engine);

    // Whether the picture at `path` is a texture already.
    bool HasTexture(const std::string& path) const;
    // Does all the work ahead now, waiting for it: every picture the scene
    // playing wants that is here is a texture after this (tests, benchmarks).
    void FinishAhead(Engine& engine);

private:
    SDL_Renderer* renderer_;
    bool ahead_;
    std::map<std::string, SDL_Texture*> textures_;  // by file path; nullptr: broken, reported once
    std::unique_ptr<PictureDecoder> decoder_;
    std::unique_ptr<PicturePlan> plan_;
    std::unique_ptr<BrowserPictures> browser_;  // a browser's own decoder, where it lends one
    int scene_ = -1;                   // the scene the work ahead is planned for
    std::vector<std::string> wanted_;  // its pictures and those of the scenes that can follow
    std::vector<std::string> notYet_;  // wanted, but their files are still on their way
    std::vector<std::string> overlay_; // drawn over any scene (ads): kept
    long frame_ = 0;
    long enteredAt_ = 0;  // the frame the current scene began in
    bool planLater_ = false;  // the first frame's: the scenes that can follow are planned in the next
    Engine* engine_ = nullptr;  // the one drawn
    int holding_ = -1;      // the scene ReadyFor holds back
    long holdingSince_ = 0;  // SDL_GetTicks when it began to
    size_t onTheirWay_ = 0;  // the content's files still to come, when last looked at

    // The inspector overlay, or what is wrong with content saved under the
    // running game (render/inspector.h), over everything else.
    void DrawInspector(Engine& engine, bool problems);
    SDL_Texture* Make(const std::string& path, SDL_Surface* surface, const std::string& error);
    void EnterScene(Engine& engine, int scene);
    void Plan(Engine& engine);
    void PlanIfLater(Engine& engine);
    // One frame's share: uploads what is decoded, or (without worker threads) decodes one.
    void Ahead(bool wait, double budgetMs = 4, bool readPlans = true);
    void AskForArrived();
};

// Every picture the current scene shows or may show, by file path, once each:
// what a window decodes ahead of its first frame.
std::vector<std::string> ScenePictures(const Engine& engine);

}  // namespace bw

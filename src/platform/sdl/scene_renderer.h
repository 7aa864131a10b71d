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
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
    Engine* engine_ = nullptr;  // the one drawn
    int holding_ = -1;      // the scene ReadyFor holds back
    long holdingSince_ = 0;  // SDL_GetTicks when it began to

    // The inspector overlay, or what is wrong with content saved under the
    // running game (render/inspector.h), over everything else.
    void DrawInspector(Engine& engine, bool problems);
    SDL_Texture* Make(const std::string& path, SDL_Surface* surface, const std::string& error);
    void EnterScene(Engine& engine, int scene);
    // One frame's share: uploads what is decoded, or (without worker threads) decodes one.
    void Ahead(bool wait, double budgetMs = 4, bool readPlans = true);
    void AskForArrived();
};

// Decodes pictures, in the order asked for, on worker threads (the window's
// start-up decodes the first scene's pictures while the window opens; later
// scenes' while the one before plays). Only decoding happens there; textures
// are made on the drawing thread. A browser build has no threads: Step decodes
// one picture at a time.
class PictureDecoder {
public:
    explicit PictureDecoder(int threads);
    ~PictureDecoder();  // waits for the pictures being decoded
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Worker threads this machine gives decoding ahead.
    static int DefaultThreads();

    // Asks for pictures not asked for yet, after those already asked for.
    void Add(const std::vector<std::string>& paths);
    // Forgets every picture not in `paths`: one not started never is, a decoded one is freed.
    void Keep(const std::vector<std::string>& paths);
    // True when `path` is asked for and not taken yet.
    bool Has(const std::string& path) const;
    // The decoded picture (waiting for it, or decoding it now if it is not
    // started); the caller owns it. nullptr with `error` when it cannot be read.
    SDL_Surface* Take(const std::string& path, std::string& error);
    // Takes out a picture that is decoded, if any; false when none is yet.
    bool TakeDone(std::string& path, SDL_Surface*& surface, std::string& error);
    // Decodes the first picture not started, here; false when none waits.
    bool Step();
    // True when nothing is waiting or being decoded.
    bool Idle() const;
    bool threaded() const { return !workers_.empty(); }

private:
    struct Job;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Job>> jobs_;  // in the order asked for
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    void Work();
    Job* Find(const std::string& path) const;
    void Run(Job& job, std::unique_lock<std::mutex>& guard);
};

// Every picture the current scene shows or may show, by file path, once each:
// what a window decodes ahead of its first frame.
std::vector<std::string> ScenePictures(const Engine& engine);

// Decodes a PNG into a 32-bit RGBA surface whose fully transparent pixels take
// the colour of their visible neighbours, so smooth scaling leaves no dark rims.
// nullptr with `error` set when the file cannot be read.
SDL_Surface* LoadPicture(const std::string& path, std::string& error);

}  // namespace bw

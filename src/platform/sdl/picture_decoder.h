// Decoding pictures: the worker threads that decode the pictures of the
// scenes ahead, and the decoding of one PNG.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace bw {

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

// Decodes a PNG into a 32-bit RGBA surface whose fully transparent pixels take
// the colour of their visible neighbours, so smooth scaling leaves no dark rims.
// nullptr with `error` set when the file cannot be read.
SDL_Surface* LoadPicture(const std::string& path, std::string& error);

}  // namespace bw

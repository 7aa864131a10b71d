// Decoding pictures: a PNG into a surface, and the worker threads that decode
// the pictures of the scenes ahead (picture_decoder.h).
#include "platform/sdl/picture_decoder.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/assets.h"
#include "platform/render/picture_plan.h"
#include "platform/sdl/media.h"

namespace bw {

// Decodes PNG files into RGBA surfaces, either at once for the caller or ahead of need through a
// shared list of jobs. A job goes from waiting to running to done, and lock_ guards the list and
// every state change, but is let go during the decoding itself. Workers, Take and Step all decode
// through Run, so the same list serves with or without threads. A finished surface belongs to its
// job until Take or TakeDone hands it to the caller, who must then free it.
SDL_Surface* LoadPicture(const std::string& path, std::string& error) {
    // Never handed to the decoder unchecked: one cut short can keep it reading for ever.
    int width = 0, height = 0;
    if (!ReadPngHeader(path, width, height, error)) return nullptr;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_LockSurface(s);
    // The pitch is passed along because a surface's rows may be longer than width times 4 bytes.
    BleedEdges(static_cast<Uint8*>(s->pixels), s->w, s->h, s->pitch);
    SDL_UnlockSurface(s);
    return s;
}

// Gives the pixels without the edge bleeding of LoadPicture, packed with no padding between rows:
// a 3 by 2 picture fills 24 bytes, 12 a row, whatever the surface's pitch. On failure `rgba` is
// left as it was.
bool sdl::ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    std::string why;
    if (!ReadPngHeader(path, width, height, why)) return false;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    width = s->w;
    height = s->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, width * 4,
                    rgba.begin() + static_cast<long>(y) * width * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// ---- pictures decoded ahead -------------------------------------------------

struct PictureDecoder::Job {
    enum State { kWaiting, kRunning, kDone };
    std::string path;
    State state = kWaiting;
    bool dropped = false;  // let go while being decoded: freed when done
    SDL_Surface* surface = nullptr;
    std::string error;
};

int PictureDecoder::DefaultThreads() {
#if defined(__EMSCRIPTEN__)
    return 0;  // the browser build has no threads
#else
    // Half the cores at most (the game's own frame and the sound keep theirs), and never more than 4.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One core gives 0, raised to 1; 6 cores give 3; 16 give 8, cut to 4.
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
#endif
}

// With no threads nothing is decoded until Step or Take is called.
PictureDecoder::PictureDecoder(int threads) {
#if !defined(__EMSCRIPTEN__)
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
#else
    (void)threads;
#endif
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set under the lock, so a worker about to sleep cannot miss it. Workers finish the
        // picture in hand, leave the waiting ones, and are joined before the surfaces are freed.
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& w : workers_) w.join();
    for (auto& j : jobs_)
        if (j->surface) SDL_FreeSurface(j->surface);
}

// The caller must hold lock_. Dropped jobs are passed over, so a picture asked for again while its
// dropped job still runs gets a new job.
PictureDecoder::Job* PictureDecoder::Find(const std::string& path) const {
    for (auto& j : jobs_)
        if (j->path == path && !j->dropped) return j.get();
    return nullptr;
}

void PictureDecoder::Add(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const std::string& p : paths) {
            // This also catches a path given twice in `paths`, as the first one is already in the
            // list.
            if (Find(p)) continue;
            jobs_.push_back(std::make_unique<Job>());
            jobs_.back()->path = p;
        }
    }
    changed_.notify_all();
}

void PictureDecoder::Keep(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) {
        if (std::find(paths.begin(), paths.end(), j->path) != paths.end()) return false;
        if (j->state == Job::kRunning) {  // its worker frees it when done
            j->dropped = true;
            return false;
        }
        if (j->surface) SDL_FreeSurface(j->surface);
        return true;
    });
}

bool PictureDecoder::Has(const std::string& path) const {
    std::lock_guard<std::mutex> guard(lock_);
    return Find(path) != nullptr;
}

// Decodes `job` on this thread, with the lock let go meanwhile.
void PictureDecoder::Run(Job& job, std::unique_lock<std::mutex>& guard) {
    job.state = Job::kRunning;
    std::string path = job.path, error;
    // While the lock is open other threads may add or erase jobs. This one stays put: each job has
    // its own allocation, and Keep only marks a running job as dropped.
    guard.unlock();
    SDL_Surface* s = LoadPicture(path, error);
    guard.lock();
    job.surface = s;
    job.error = std::move(error);
    job.state = Job::kDone;
    if (job.dropped) {
        if (job.surface) SDL_FreeSurface(job.surface);
        // `job` is destroyed here and must not be touched afterwards.
        std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) { return j.get() == &job; });
    }
    // Wakes a Take that is waiting for this picture; idle workers wake too, and sleep again if
    // nothing waits.
    changed_.notify_all();
}

void PictureDecoder::Work() {
    // Decoding ahead gives way to the game's own frame when the machine is busy.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        Job* next = nullptr;
        // The wait returns with the lock held, so `next` cannot be erased or claimed by another
        // thread before Run marks it as running.
        changed_.wait(guard, [&] {
            if (stopping_) return true;
            for (auto& j : jobs_)
                if (j->state == Job::kWaiting) return (next = j.get()) != nullptr;
            return false;
        });
        if (stopping_) break;
        Run(*next, guard);
    }
    guard.unlock();
    SDL_TLSCleanup();  // SDL's own per-thread data (its error text) goes with the thread
}

// Returns the picture whatever its state: a waiting one is decoded on this thread, a running one
// is waited for, a done one comes at once. The job leaves the list either way, and a null surface
// comes with its reason in `error`.
SDL_Surface* PictureDecoder::Take(const std::string& path, std::string& error) {
    std::unique_lock<std::mutex> guard(lock_);
    Job* j = Find(path);
    if (!j) {
        error = "not among the pictures decoded ahead";
        return nullptr;
    }
    if (j->state == Job::kWaiting) Run(*j, guard);  // sooner here than behind the others
    changed_.wait(guard, [&] { return j->state == Job::kDone; });
    SDL_Surface* s = j->surface;
    error = j->error;
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& k) { return k.get() == j; });
    return s;
}

// Takes the first done job in list order, which need not be the first to finish. A picture that
// failed also returns true, with a null surface and its error.
bool PictureDecoder::TakeDone(std::string& path, SDL_Surface*& surface, std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        Job& j = **it;
        if (j.state != Job::kDone || j.dropped) continue;
        path = j.path;
        surface = j.surface;
        error = j.error;
        jobs_.erase(it);
        return true;
    }
    return false;
}

bool PictureDecoder::Step() {
    std::unique_lock<std::mutex> guard(lock_);
    for (auto& j : jobs_)
        if (j->state == Job::kWaiting) {
            Run(*j, guard);
            // Returning at once matters: the list may have changed while Run had the lock open, so
            // the loop could not go on.
            return true;
        }
    return false;
}

// Done pictures not yet collected count as idle, while a dropped one still being decoded does not.
bool PictureDecoder::Idle() const {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& j : jobs_)
        if (j->state != Job::kDone) return false;
    return true;
}

}  // namespace bw

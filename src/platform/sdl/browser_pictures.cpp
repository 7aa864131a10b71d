// Only the browser build has these; a native build decodes on worker threads.
#if defined(__EMSCRIPTEN__)

#include "platform/sdl/browser_pictures.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>
#include <emscripten.h>

#include "platform/render/picture_plan.h"

// The page's side: a file of the game's file system handed to
// createImageBitmap (decoded off the page's thread, colours as stored), then
// read back a band of rows at a time through a small canvas.
// clang-format off
EM_JS(int, bw_picture_start, (const char* path), {
  if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return -1;
  var bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return -1; }
  var all = Module['bwPictures'] || (Module['bwPictures'] = { next: 1, jobs: {} });
  var id = all.next++;
  var job = all.jobs[id] = { state: 0, bitmap: null, canvas: null, context: null };
  createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
    .then(function (b) { if (all.jobs[id]) { job.bitmap = b; job.state = 1; } else b.close(); },
          function () { job.state = -1; });
  return id;
});

// 0 while decoding, 1 when decoded (with its size), -1 when it cannot be.
EM_JS(int, bw_picture_state, (int id, int* width, int* height), {
  var job = Module['bwPictures'] && Module['bwPictures'].jobs[id];
  if (!job || job.state < 0) return -1;
  if (job.state === 0) return 0;
  HEAP32[width >> 2] = job.bitmap.width;
  HEAP32[height >> 2] = job.bitmap.height;
  return 1;
});

// Copies rows [y, y + rows) as RGBA into `out` (width * 4 bytes a row).
EM_JS(int, bw_picture_read, (int id, int y, int rows, unsigned char* out), {
  var job = Module['bwPictures'] && Module['bwPictures'].jobs[id];
  if (!job || !job.bitmap) return 0;
  var w = job.bitmap.width;
  if (!job.canvas || job.canvas.height < rows) {
    job.canvas = new OffscreenCanvas(w, rows);
    job.context = job.canvas.getContext('2d', { willReadFrequently: true });
    if (!job.context) return 0;
    job.context.globalCompositeOperation = 'copy';
    job.context.imageSmoothingEnabled = false;
  }
  job.context.drawImage(job.bitmap, 0, y, w, rows, 0, 0, w, rows);
  var data = job.context.getImageData(0, 0, w, rows).data;
  HEAPU8.set(data, out);
  return 1;
});

EM_JS(void, bw_picture_drop, (int id), {
  var all = Module['bwPictures'];
  var job = all && all.jobs[id];
  if (!job) return;
  if (job.bitmap) job.bitmap.close();
  delete all.jobs[id];
});
// clang-format on

namespace bw {

namespace {

constexpr int kDecodingAtOnce = 8;  // the browser decodes them side by side, off the page's thread
constexpr int kBandPixels = 1 << 18;  // a band of rows read or uploaded in one slice

}  // namespace

struct BrowserPictures::Job {
    enum State { kQueued, kDecoding, kReading, kBleeding, kUploading };
    std::string path;
    State state = kQueued;
    int id = 0;
    int width = 0, height = 0, row = 0;
    std::vector<std::uint8_t> pixels;
    SDL_Texture* texture = nullptr;

    int Band() const { return std::max(8, kBandPixels / std::max(1, width)); }
};

BrowserPictures::BrowserPictures(SDL_Renderer* renderer) : renderer_(renderer) {}

BrowserPictures::~BrowserPictures() {
    for (auto& j : jobs_) {
        if (j->id > 0) bw_picture_drop(j->id);
        if (j->texture) SDL_DestroyTexture(j->texture);
    }
}

bool BrowserPictures::Available() {
    return EM_ASM_INT({ return typeof createImageBitmap === 'function' && typeof OffscreenCanvas === 'function'; }) != 0;
}

void BrowserPictures::Add(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        if (Has(p)) continue;
        jobs_.push_back(std::make_unique<Job>());
        jobs_.back()->path = p;
    }
}

bool BrowserPictures::Has(const std::string& path) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const std::unique_ptr<Job>& j) { return j->path == path; });
}

void BrowserPictures::Keep(const std::vector<std::string>& paths) {
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) {
        if (std::find(paths.begin(), paths.end(), j->path) != paths.end()) return false;
        if (j->id > 0) bw_picture_drop(j->id);
        if (j->texture) SDL_DestroyTexture(j->texture);
        return true;
    });
}

void BrowserPictures::Prefer(const std::vector<std::string>& paths) {
    std::stable_partition(jobs_.begin(), jobs_.end(), [&](const std::unique_ptr<Job>& j) {
        return std::find(paths.begin(), paths.end(), j->path) != paths.end();
    });
}

void BrowserPictures::Drop(const std::string& path) {
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) {
        if (j->path != path) return false;
        if (j->id > 0) bw_picture_drop(j->id);
        if (j->texture) SDL_DestroyTexture(j->texture);
        return true;
    });
}

bool BrowserPictures::Advance(Job& j, std::vector<Finished>& done) {
    auto fail = [&](const std::string& why) {
        done.push_back({j.path, nullptr, why});
        j.path.clear();  // finished: taken out below
        return true;
    };
    switch (j.state) {
    case Job::kQueued: {
        int decoding = 0;
        for (auto& k : jobs_) decoding += k->state == Job::kDecoding;
        if (decoding >= kDecodingAtOnce) return false;
        j.id = bw_picture_start(j.path.c_str());
        if (j.id <= 0) return fail("the browser cannot decode it");
        j.state = Job::kDecoding;
        return true;
    }
    case Job::kDecoding: {
        int state = bw_picture_state(j.id, &j.width, &j.height);
        if (state == 0) return false;
        if (state < 0 || j.width <= 0 || j.height <= 0) return fail("not a picture the browser can read");
        j.pixels.resize(static_cast<size_t>(j.width) * static_cast<size_t>(j.height) * 4);
        j.state = Job::kReading;
        return true;
    }
    case Job::kReading: {
        int rows = std::min(j.Band(), j.height - j.row);
        if (!bw_picture_read(j.id, j.row, rows, j.pixels.data() + static_cast<size_t>(j.row) * j.width * 4))
            return fail("the browser lent no canvas to read it with");
        j.row += rows;
        if (j.row >= j.height) {
            bw_picture_drop(j.id);
            j.id = 0;
            j.state = Job::kBleeding;
        }
        return true;
    }
    case Job::kBleeding:
        BleedEdges(j.pixels.data(), j.width, j.height, j.width * 4);
        j.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, j.width, j.height);
        if (!j.texture) return fail(SDL_GetError());
        j.row = 0;
        j.state = Job::kUploading;
        return true;
    case Job::kUploading: {
        int rows = std::min(j.Band(), j.height - j.row);
        SDL_Rect band{0, j.row, j.width, rows};
        SDL_UpdateTexture(j.texture, &band, j.pixels.data() + static_cast<size_t>(j.row) * j.width * 4, j.width * 4);
        j.row += rows;
        if (j.row >= j.height) {
            done.push_back({j.path, j.texture, ""});
            j.texture = nullptr;
            j.path.clear();
        }
        return true;
    }
    }
    return false;
}

void BrowserPictures::Work(double budgetMs, std::vector<Finished>& done) {
    const double start = emscripten_get_now();
    bool moved = true;
    while (moved && emscripten_get_now() - start < budgetMs) {
        moved = false;
        for (size_t i = 0; i < jobs_.size() && emscripten_get_now() - start < budgetMs; ++i) {
            if (Advance(*jobs_[i], done)) moved = true;
            if (jobs_[i]->path.empty()) {
                jobs_.erase(jobs_.begin() + static_cast<long>(i));
                --i;
            }
        }
    }
}

}  // namespace bw

#endif

// Only the browser build has these; a native build decodes on worker threads.
#if defined(__EMSCRIPTEN__)

#include "platform/sdl/browser_pictures.h"

#include <algorithm>
#include <map>

#include <SDL.h>
#include <emscripten.h>

#include "platform/core/files.h"

// The page's side: a file of the game's file system handed to
// createImageBitmap (decoded off the page's thread, its colours as stored and
// multiplied by their alpha), a big picture then cut into bands of rows, and
// each bitmap handed straight to the texture SDL made for it, on the page's
// own WebGL context: no pixels are read back or copied through the game.
// clang-format off
EM_JS(int, bw_picture_start, (const char* path, int bandPixels), {
  if (typeof createImageBitmap !== 'function' || typeof GLctx === 'undefined' || !GLctx) return -1;
  // The file's own bytes in the in-memory file system, not a copy of them:
  // the Blob makes the one copy the decoder needs.
  var bytes;
  try {
    var node = FS.lookupPath(UTF8ToString(path)).node;
    bytes = node.contents && node.contents.subarray ? node.contents.subarray(0, node.usedBytes) : FS.readFile(UTF8ToString(path));
  } catch (e) { return -1; }
  var all = Module['bwPictures'] || (Module['bwPictures'] = { next: 1, jobs: {} });
  var id = all.next++;
  var job = all.jobs[id] = { state: 0, width: 0, height: 0, bands: [] };
  var how = { premultiplyAlpha: 'premultiply', colorSpaceConversion: 'none' };
  var failed = function () { job.state = -1; };
  createImageBitmap(new Blob([bytes], { type: 'image/png' }), how).then(function (b) {
    if (!all.jobs[id]) { b.close(); return; }
    job.width = b.width;
    job.height = b.height;
    var rows = Math.max(8, Math.floor(bandPixels / Math.max(1, b.width)));
    if (b.height <= rows) {
      job.bands = [{ y: 0, bitmap: b }];
      job.state = 1;
      return;
    }
    // Cut from the decoded picture, not decoded again.
    var cuts = [];
    for (var y = 0; y < b.height; y += rows)
      cuts.push(createImageBitmap(b, 0, y, b.width, Math.min(rows, b.height - y), how).then(
        function (y) { return function (c) { return { y: y, bitmap: c }; }; }(y)));
    Promise.all(cuts).then(function (bands) {
      b.close();
      if (!all.jobs[id]) { bands.forEach(function (band) { band.bitmap.close(); }); return; }
      job.bands = bands;
      job.state = 1;
    }, function () { b.close(); failed(); });
  }, failed);
  return id;
});

// 0 while decoding, 1 when decoded (with its size and how many bands it
// comes up in), -1 when it cannot be.
EM_JS(int, bw_picture_state, (int id, int* width, int* height, int* bands), {
  var job = Module['bwPictures'] && Module['bwPictures'].jobs[id];
  if (!job || job.state < 0) return -1;
  if (job.state === 0) return 0;
  HEAP32[width >> 2] = job.width;
  HEAP32[height >> 2] = job.height;
  HEAP32[bands >> 2] = job.bands.length;
  return 1;
});

// Puts band `band` into the texture bound now (its rows where they belong),
// letting go of the band's bitmap. 0 when it could not.
EM_JS(int, bw_picture_upload, (int id, int band), {
  var job = Module['bwPictures'] && Module['bwPictures'].jobs[id];
  var b = job && job.bands[band];
  if (!b || !b.bitmap || !GLctx) return 0;
  var gl = GLctx;
  // The bitmap is multiplied by its alpha already: it goes up as it is.
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
  var ok = 1;
  try { gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, b.y, gl.RGBA, gl.UNSIGNED_BYTE, b.bitmap); } catch (e) { ok = 0; }
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
  b.bitmap.close();
  b.bitmap = null;
  return ok;
});

EM_JS(int, bw_can_decode, (void), { return typeof createImageBitmap === 'function' ? 1 : 0; });

EM_JS(void, bw_picture_drop, (int id), {
  var all = Module['bwPictures'];
  var job = all && all.jobs[id];
  if (!job) return;
  job.bands.forEach(function (b) { if (b.bitmap) b.bitmap.close(); });
  delete all.jobs[id];
});
// clang-format on

namespace bw {

namespace {

constexpr int kDecodingAtOnce = 8;    // the browser decodes them side by side, off the page's thread
// A bigger picture goes up in bands of rows, one a slice: a band of 64K pixels
// takes a few milliseconds to go up on a slow phone. The menu's own pictures go
// up behind the loading screen, where nothing moves: bigger bands, fewer slices.
constexpr int kBandPixels = 1 << 16;
constexpr int kEarlyBandPixels = 1 << 18;
// Asking the browser for a picture costs the page several milliseconds on a
// slow phone (its file handed over as a Blob): one a slice.
constexpr int kStartsPerSlice = 1;

// Colours multiplied by their alpha are drawn over what is there as they are.
SDL_BlendMode PremultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Pictures asked for by StartEarly and not taken yet, by path: the browser's job for each.
std::map<std::string, int>& Early() {
    static std::map<std::string, int> early;
    return early;
}

}  // namespace

void BrowserPictures::StartEarly(const std::string& folder) {
    if (bw_can_decode() == 0) return;
    for (const std::string& name : FolderNames(folder).value_or(std::vector<std::string>{})) {
        if (Extension(name) != ".png") continue;
        const std::string path = InFolder(folder, name);
        if (Early().count(path)) continue;
        if (int id = bw_picture_start(path.c_str(), kEarlyBandPixels); id > 0) Early()[path] = id;
    }
}

struct BrowserPictures::Job {
    enum State { kQueued, kDecoding, kUploading };
    std::string path;
    State state = kQueued;
    int id = 0;
    int width = 0, height = 0, bands = 0, band = 0;
    SDL_Texture* texture = nullptr;
};

BrowserPictures::BrowserPictures(SDL_Renderer* renderer) : renderer_(renderer) {}

BrowserPictures::~BrowserPictures() {
    for (auto& j : jobs_) {
        if (j->id > 0) bw_picture_drop(j->id);
        if (j->texture) SDL_DestroyTexture(j->texture);
    }
}

bool BrowserPictures::Premultiplied(SDL_Texture* texture) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    return texture && SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == PremultipliedBlend();
}

bool BrowserPictures::Available() {
    return EM_ASM_INT({ return typeof createImageBitmap === 'function' && typeof GLctx !== 'undefined' && !!GLctx; }) != 0;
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
        if (j.id > 0) bw_picture_drop(j.id);
        j.id = 0;
        if (j.texture) SDL_DestroyTexture(j.texture);
        j.texture = nullptr;
        done.push_back({j.path, nullptr, why});
        j.path.clear();  // finished: taken out below
        return true;
    };
    switch (j.state) {
    case Job::kQueued: {
        int decoding = 0;
        for (auto& k : jobs_) decoding += k->state == Job::kDecoding;
        if (auto early = Early().find(j.path); early != Early().end()) {  // asked for already
            j.id = early->second;
            Early().erase(early);
            j.state = Job::kDecoding;
            return true;
        }
        if (decoding >= kDecodingAtOnce || startsThisSlice_ >= kStartsPerSlice) return false;
        ++startsThisSlice_;
        j.id = bw_picture_start(j.path.c_str(), kBandPixels);
        if (j.id <= 0) return fail("the browser cannot decode it");
        j.state = Job::kDecoding;
        return true;
    }
    case Job::kDecoding: {
        int state = bw_picture_state(j.id, &j.width, &j.height, &j.bands);
        if (state == 0) return false;
        if (state < 0 || j.width <= 0 || j.height <= 0 || j.bands <= 0) return fail("not a picture the browser can read");
        j.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, j.width, j.height);
        if (!j.texture) return fail(SDL_GetError());
        // Its colours come multiplied by their alpha, so smooth scaling blends
        // an edge with nothing rather than with the black of its clear pixels.
        if (SDL_SetTextureBlendMode(j.texture, PremultipliedBlend()) != 0) return fail(SDL_GetError());
        SDL_SetTextureScaleMode(j.texture, SDL_ScaleModeLinear);
        j.band = 0;
        j.state = Job::kUploading;
        return true;
    }
    case Job::kUploading: {
        if (SDL_GL_BindTexture(j.texture, nullptr, nullptr) != 0) return fail(SDL_GetError());
        const int ok = bw_picture_upload(j.id, j.band);
        SDL_GL_UnbindTexture(j.texture);
        if (!ok) return fail("the browser could not put it into a texture");
        if (++j.band >= j.bands) {
            bw_picture_drop(j.id);
            j.id = 0;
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
    startsThisSlice_ = 0;
    if (jobs_.empty() && !Early().empty()) {  // asked for early, and wanted by no scene near
        for (auto& [path, id] : Early()) bw_picture_drop(id);
        Early().clear();
    }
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

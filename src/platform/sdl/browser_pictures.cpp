// Only the browser build has these; a native build decodes on worker threads.
#if defined(__EMSCRIPTEN__)

#include "platform/sdl/browser_pictures.h"

#include <algorithm>
#include <map>

#include <SDL.h>
#include <emscripten.h>

#include "platform/core/files.h"

// The page's side. A file of the game's file system goes to a worker of the
// page's own, which hands it to createImageBitmap (its colours as stored and
// multiplied by their alpha) and cuts a big picture into bands of rows, all off
// the page's thread; the bands come back as bitmaps, each handed straight to
// the texture SDL made for it on the page's own WebGL context. The page's
// thread only copies the file's bytes once, to hand them over: no pixels are
// read back or copied through the game. A browser whose workers cannot decode
// pictures has it all done on the page's thread instead, the same way.
// clang-format off
EM_JS(int, bw_picture_start, (const char* path, int bandPixels), {
  if (typeof createImageBitmap !== 'function' || typeof GLctx === 'undefined' || !GLctx) return -1;
  var file = UTF8ToString(path);
  // The file's own bytes in the in-memory file system, not a copy of them.
  var read = function () {
    var node = FS.lookupPath(file).node;
    return node.contents && node.contents.subarray ? node.contents.subarray(0, node.usedBytes) : FS.readFile(file);
  };
  var bytes;
  try { bytes = read(); } catch (e) { return -1; }
  var all = Module['bwPictures'];
  if (!all) {
    all = Module['bwPictures'] = { next: 1, jobs: {}, worker: null, sent: {}, here: null };
    // One decoding, run in the worker and, where workers cannot, on the page:
    // the file to a bitmap, a big one cut into bands of rows (from the one
    // decoded bitmap, not decoded again), each band { y, bitmap }. Written as
    // text, so the worker's script and the page's fallback are the same code.
    var decode = [
      'function (bytes, bandPixels) {',
      '  var how = { premultiplyAlpha: "premultiply", colorSpaceConversion: "none" };',
      '  return createImageBitmap(new Blob([bytes], { type: "image/png" }), how).then(function (b) {',
      '    var w = b.width, h = b.height;',
      '    var rows = Math.max(8, Math.floor(bandPixels / Math.max(1, w)));',
      '    if (h <= rows) return { width: w, height: h, bands: [{ y: 0, bitmap: b }] };',
      '    var cuts = [];',
      '    for (var y = 0; y < h; y += rows)',
      '      cuts.push(createImageBitmap(b, 0, y, w, Math.min(rows, h - y), how).then(',
      '        function (y) { return function (c) { return { y: y, bitmap: c }; }; }(y)));',
      '    return Promise.all(cuts).then(function (bands) { b.close(); return { width: w, height: h, bands: bands }; },',
      '                                  function (err) { b.close(); throw err; });',
      '  });',
      '}'].join('\n');
    var source = [
      'var decode = ' + decode + ';',
      'onmessage = function (e) {',
      '  var m = e.data;',
      '  if (typeof createImageBitmap !== "function") { postMessage({ id: m.id, cannot: true }); return; }',
      '  decode(m.bytes, m.bandPixels).then(function (r) {',
      '    postMessage({ id: m.id, width: r.width, height: r.height, bands: r.bands },',
      '                r.bands.map(function (band) { return band.bitmap; }));',
      '  }, function () { postMessage({ id: m.id, failed: true }); });',
      '};'].join('\n');
    // What the decoding gave (by the names it was written with), for job `id`.
    all.took = function (id, r) {
      var bands = r['bands'].map(function (band) { return { y: band['y'], bitmap: band['bitmap'] }; });
      var job = all.jobs[id];
      if (!job) { bands.forEach(function (band) { band.bitmap.close(); }); return; }
      job.width = r['width'];
      job.height = r['height'];
      job.bands = bands;
      job.state = 1;
    };
    all.failed = function (id) { var job = all.jobs[id]; if (job) job.state = -1; };
    all.onPage = function (id, bytes, bandPixels) {
      all.here = all.here || new Function('return ' + decode)();
      all.here(bytes, bandPixels).then(function (r) { all.took(id, r); }, function () { all.failed(id); });
    };
    // Whatever the worker had not answered is done on the page's thread, from the file again.
    var giveUp = function () {
      if (!all.worker) return;
      try { all.worker.terminate(); } catch (e) {}
      all.worker = null;
      var sent = all.sent;
      all.sent = {};
      Object.keys(sent).forEach(function (id) {
        if (!all.jobs[id]) return;
        var bytes;
        try { bytes = sent[id].read(); } catch (e) { all.failed(id); return; }
        all.onPage(+id, bytes, sent[id].bandPixels);
      });
    };
    try {
      if (typeof Worker === 'function' && typeof Blob === 'function' && typeof URL !== 'undefined') {
        var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
        all.worker = new Worker(url);
        URL.revokeObjectURL(url);
      }
    } catch (e) { all.worker = null; }
    if (all.worker) {
      all.worker.onmessage = function (e) {
        var m = e.data;
        var id = m['id'];
        if (m['cannot']) { giveUp(); return; }
        delete all.sent[id];
        if (m['failed']) all.failed(id);
        else all.took(id, m);
      };
      all.worker.onerror = giveUp;
    }
  }
  var id = all.next++;
  all.jobs[id] = { state: 0, width: 0, height: 0, bands: [] };
  if (all.worker) {
    // Its own copy of the bytes, handed over rather than copied again.
    var copy = bytes.slice();
    all.sent[id] = { read: read, bandPixels: bandPixels };
    all.worker.postMessage({ 'id': id, 'bytes': copy.buffer, 'bandPixels': bandPixels }, [copy.buffer]);
  } else {
    all.onPage(id, bytes, bandPixels);
  }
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

// 1 once pictures are decoded by the page's worker (asking for one then costs
// the page little more than a copy of its file).
EM_JS(int, bw_pictures_off_page, (void), { var all = Module['bwPictures']; return all && all.worker ? 1 : 0; });

EM_JS(void, bw_picture_drop, (int id), {
  var all = Module['bwPictures'];
  var job = all && all.jobs[id];
  if (!job) return;
  job.bands.forEach(function (b) { if (b.bitmap) b.bitmap.close(); });
  delete all.jobs[id];
  delete all.sent[id];
});
// clang-format on

namespace bw {

namespace {

constexpr int kDecodingAtOnce = 8;    // the browser decodes them side by side
// A bigger picture goes up in bands of rows, one a slice: a band of 64K pixels
// takes a few milliseconds to go up on a slow phone. The menu's own pictures go
// up behind the loading screen, where nothing moves: bigger bands, fewer slices.
constexpr int kBandPixels = 1 << 16;
constexpr int kEarlyBandPixels = 1 << 18;
// Asking for a picture costs the page a copy of its file; where the page's own
// thread has to decode it, several milliseconds on a slow phone: one a slice then.
constexpr int kStartsPerSliceOffPage = 4;
constexpr int kStartsPerSliceOnPage = 1;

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
        const int starts = bw_pictures_off_page() != 0 ? kStartsPerSliceOffPage : kStartsPerSliceOnPage;
        if (decoding >= kDecodingAtOnce || startsThisSlice_ >= starts) return false;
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

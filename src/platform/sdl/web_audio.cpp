// Sound in a browser, on the browser's own audio graph. The page has no
// threads: anything mixed by the game would be mixed on the page's thread,
// between frames, and a long frame (a scene change on a slow phone) would leave
// the speaker without samples. So the game mixes nothing here. Each clip is
// decoded once by the browser's decoder (off the page's thread, at the
// mixer's 44.1 kHz, so a loop's buffer is its file's samples and wraps without a
// click); each playing source is a buffer source with a gain and a stereo
// panner of its own, and all of them meet in one bus:
//
//   voice gain (the source's volume) -> panner (its place) -> fader (pause) -> trim -> limiter -> guard -> speaker
//
// The browser's audio thread plays them on through any frame, however long. The
// game clock stays in charge of a source's state (its time and when it ends),
// exactly as headless and in a window; the graph only makes it heard.
//
// The same mix as a window's (platform/audio/mix.h): volume changes glide over
// a few milliseconds (a loop's over a fifth of a second, so it fades in and
// out), so nothing starts, stops or pauses with a click; each sound is placed
// as in a window (the panner's law is mix::PanGains' once its -3 dB in the
// middle is made up); under a full-screen ad the effects fade out, stop where
// they are and start again from there after it, the music playing on; and the
// sum goes through a limiter whose ceiling is about -1 dBFS. The limiter is the
// browser's compressor at a high ratio; it adds a make-up gain of its own (a
// fixed function of its threshold and ratio), which the trim before it takes
// back, so a single sound plays at the level it has in a window. The
// compressor holds its samples under the ceiling but not what lies between
// them: a loud chord's peaks between samples came out up to 0.6 dB over it.
// So a guard follows: a gentle curve, run at four times the rate (the shaper's
// own oversampling), that passes everything under 0.86 of the ceiling as it is
// and rounds what lies above into the ceiling, between samples too.
//
// Clips are decoded as soon as a scene with a source of theirs starts, so they
// are ready before they are played; a source played before its clip is in
// waits, its clock running, and starts from the beginning once it is (as the
// music does when the sound opens late). The audio context is made on the
// first touch on the page (web/page.js; a browser lets none start before one),
// and the game opens its bus on it in the next frame (not before its second:
// the main menu is on the screen first).
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mix.h"
#include "platform/core/diagnostics.h"
#include "platform/sdl/media.h"

// clang-format off
// Opens the bus on the page's audio context (made here unless the page made
// one on an early touch). 0 when the browser has no sound to give; -1 while
// there has been no gesture on the page: a context made before one would be
// refused its start (with a warning on the console), so the page makes it on
// the first touch (web/page.js), and the game opens the bus on it then.
EM_JS(int, bw_wa_open, (double rampSeconds, double ceiling, double releaseSeconds), {
  var A = Module['bwAudio'];
  var ctx = A && A['context'];
  var activation = navigator['userActivation'];
  if (!ctx && activation && !activation['hasBeenActive']) return -1;
  if (!ctx) {
    var Make = window['AudioContext'] || window['webkitAudioContext'];
    if (!Make) return 0;
    // At the clips' own rate: decoding then resamples nothing (a buffer
    // resampled on its own loses its edges, and a loop clicks as it wraps);
    // the browser resamples the whole output to the speaker's rate instead.
    try { ctx = new Make({ 'latencyHint': 'interactive', 'sampleRate': 44100 }); } catch (e) {
      try { ctx = new Make({ 'latencyHint': 'interactive' }); } catch (e2) { return 0; }
    }
    A = Module['bwAudio'] = { 'context': ctx, 'paused': false };
  }
  // A compressor at ratio 20 with no knee, as a limiter. Its make-up gain is
  // (1 / curve(1))^0.6, the curve at full scale being 0.95 * threshold (dB),
  // so full scale comes out at 0.38 * threshold dB; above the threshold the
  // output still rises about 0.4 dB for each doubling. The threshold puts full
  // scale 0.8 dB under the ceiling, so a sum of four sounds at full scale comes
  // out at the ceiling; the trim takes the make-up back off, so anything
  // quieter than the threshold passes as it is.
  var ceilingDb = 20 * Math.log(ceiling) / Math.LN10;
  var threshold = (ceilingDb - 0.8) / 0.38;
  var makeup = -0.57 * threshold;
  var limiter = ctx.createDynamicsCompressor();
  limiter.threshold.value = threshold;
  limiter.knee.value = 0;
  limiter.ratio.value = 20;
  limiter.attack.value = 0;  // the browser looks a few milliseconds ahead anyway
  limiter.release.value = releaseSeconds;
  var trim = ctx.createGain();
  trim.gain.value = Math.pow(10, -makeup / 20);
  var fader = ctx.createGain();
  fader.gain.value = A['paused'] ? 0 : 1;
  fader.connect(trim);
  trim.connect(limiter);
  // The guard's curve: the identity up to the knee, then a tanh that meets the
  // ceiling; anything past full scale takes the curve's end.
  var guard = ctx.createWaveShaper();
  var points = 4097, knee = 0.86 * ceiling, room = ceiling - knee;
  var curve = new Float32Array(points);
  for (var i = 0; i < points; ++i) {
    var x = 2 * i / (points - 1) - 1, a = Math.abs(x);
    var y = a <= knee ? a : knee + room * Math.tanh((a - knee) / room);
    curve[i] = x < 0 ? -y : y;
  }
  guard.curve = curve;
  guard.oversample = '4x';
  limiter.connect(guard);
  guard.connect(ctx.destination);
  A['bus'] = fader;  // where every voice goes (quoted: the page's tests reach it too)
  // Gains approach their target with this time constant: 95 % of the way in a
  // ramp's length.
  A.tau = rampSeconds / 3;
  A.clips = [null];
  A.voices = {};
  A.next = 1;
  // A voice's buffer source, started `at` seconds into its clip; a voice whose
  // source has played out is let go.
  A.end = function (id, v) {
    v.gain.disconnect();
    if (v.panner) v.panner.disconnect();
    delete A.voices[id];
  };
  A.begin = function (id, v, at, now) {
    var source = ctx.createBufferSource();
    source.buffer = v.buffer;
    source.loop = v.loop;
    source.connect(v.gain);
    source.onended = function () { A.end(id, v); };
    v.source = source;
    v.at = at;
    v.started = now;
    source.start(now, at);
  };
  return 1;
});

// Starts decoding the file into a clip; its id (> 0), or 0 when it cannot be read.
EM_JS(int, bw_wa_decode, (const char* path), {
  var A = Module['bwAudio'];
  var bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
  var clip = { state: 0, buffer: null };
  var id = A.clips.length;
  A.clips.push(clip);
  var done = function (b) {
    if (clip.state !== 0) return;
    if (b && b.length > 0) { clip.buffer = b; clip.state = 1; } else clip.state = -1;
  };
  var failed = function () { if (clip.state === 0) clip.state = -1; };
  try {
    var p = A['context'].decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), done, failed);
    if (p && p.catch) p.catch(failed);
  } catch (e) { failed(); }
  return id;
});

// 0 while decoding, 1 once ready, -1 when the browser could not decode it.
EM_JS(int, bw_wa_clip_state, (int clip), {
  var c = Module['bwAudio'].clips[clip];
  return c ? c.state : -1;
});

// Plays a ready clip from its beginning, rising to `volume` over the sound's
// fade (seconds for a whole swing), placed at `pan`; the voice's id.
EM_JS(int, bw_wa_play, (int clip, double volume, int loop, double fadeSeconds, double pan), {
  var A = Module['bwAudio'], ctx = A['context'];
  var c = A.clips[clip];
  if (!c || !c.buffer) return 0;
  var gain = ctx.createGain();
  var now = ctx.currentTime;
  var v = { source: null, gain: gain, panner: null, tau: fadeSeconds / 3, volume: volume, held: false, buffer: c.buffer, loop: !!loop };
  if (ctx.createStereoPanner) {
    v.panner = ctx.createStereoPanner();
    v.panner.pan.value = pan;
    gain.connect(v.panner);
    v.panner.connect(A['bus']);
  } else {
    gain.connect(A['bus']);  // no panner: in the middle, without its -3 dB to make up
  }
  gain.gain.setValueAtTime(0, now);
  gain.gain.setTargetAtTime(volume * (v.panner ? Math.SQRT2 : 1), now, v.tau);
  var id = A.next++;
  A.voices[id] = v;
  A.begin(id, v, 0, now);
  return id;
});

EM_JS(void, bw_wa_volume, (int voice, double volume), {
  var A = Module['bwAudio'], v = A.voices[voice];
  if (!v) return;
  v.volume = volume;
  if (!v.held) v.gain.gain.setTargetAtTime(volume * (v.panner ? Math.SQRT2 : 1), A['context'].currentTime, v.tau);
});

EM_JS(void, bw_wa_pan, (int voice, double pan), {
  var A = Module['bwAudio'], v = A.voices[voice];
  if (v && v.panner) v.panner.pan.setTargetAtTime(pan, A['context'].currentTime, 0.05 / 3);
});

// Holds a voice still under a full-screen ad: it fades out and stops, and
// remembers where; let go, it starts again from there and fades back in.
EM_JS(void, bw_wa_hold, (int voice, int held), {
  var A = Module['bwAudio'], ctx = A['context'], v = A.voices[voice];
  if (!v || !!held === v.held) return;
  var now = ctx.currentTime;
  v.held = !!held;
  v.gain.gain.cancelScheduledValues(now);
  if (held) {
    v.gain.gain.setTargetAtTime(0, now, v.tau);
    var end = now + 8 * v.tau;
    v.offset = v.at + (end - v.started);
    v.source.onended = null;
    try { v.source.stop(end); } catch (e) {}
    return;
  }
  var length = v.buffer.duration, at = v.loop ? v.offset % length : v.offset;
  if (at >= length) { A.end(voice, v); return; }
  v.gain.gain.setTargetAtTime(v.volume * (v.panner ? Math.SQRT2 : 1), now, v.tau);
  A.begin(voice, v, at, now);
});

// A looping voice told to stop looping plays to the end of its pass.
EM_JS(void, bw_wa_loop, (int voice, int loop), {
  var v = Module['bwAudio'].voices[voice];
  if (v) { v.loop = !!loop; v.source.loop = v.loop; }
});

// Fades the voice out (over its own fade) and stops it once quiet.
EM_JS(void, bw_wa_stop, (int voice), {
  var A = Module['bwAudio'], v = A.voices[voice];
  if (!v) return;
  if (v.held) { A.end(voice, v); return; }
  var now = A['context'].currentTime;
  v.gain.gain.cancelScheduledValues(now);
  v.gain.gain.setTargetAtTime(0, now, v.tau);
  try { v.source.stop(now + 8 * v.tau); } catch (e) {}
});

// The voice has played to its end (or was never started).
EM_JS(int, bw_wa_ended, (int voice), {
  return Module['bwAudio'].voices[voice] ? 0 : 1;
});

// The context runs (it waits for a first touch before that, and while paused).
EM_JS(int, bw_wa_running, (), {
  return Module['bwAudio']['context'].state === 'running' ? 1 : 0;
});

// Pausing fades the bus out, then holds the context still, every voice where
// it was; resuming lets it run on and fades the bus back in.
EM_JS(void, bw_wa_pause, (int paused), {
  var A = Module['bwAudio'], ctx = A['context'];
  A['paused'] = !!paused;
  var now = ctx.currentTime;
  A['bus'].gain.cancelScheduledValues(now);
  A['bus'].gain.setTargetAtTime(paused ? 0 : 1, now, A.tau);
  if (paused) {
    setTimeout(function () { if (A['paused']) ctx.suspend(); }, 40);
  } else if (ctx.state === 'suspended' && !document.hidden) {
    var p = ctx.resume();  // refused before a first touch: the touch resumes it
    if (p && p.catch) p.catch(function () {});
  }
});
// clang-format on

namespace bw {

namespace {

class WebAudio : public AudioBackend {
public:
    void Play(AudioSource& s) override {
        Release(s, true);  // played again while it sounds: the old one fades out
        Forget(s);
        if (!s.clip) return;
        const Clip* c = open_ ? Ask(*s.clip.asset) : nullptr;
        if (c && c->state < 0) return;
        if (c && c->state == 1) return Start(s, *c);
        // Before the sound opens, or while its clip is still being decoded.
        if (!Waiting(s)) waiting_.push_back(&s);
    }

    void Stop(AudioSource& s) override {
        Release(s, true);
        Forget(s);
    }

    void Update(float dt, float, const std::vector<AudioSource*>& sources) override {
        if (!tried_ && ++updates_ >= 2) Open();
        if (paused_) return;
        if (open_) {
            running_ = bw_wa_running() != 0;
            AdvanceDecoding(sources);
        }
        for (AudioSource* s : sources) {
            if (!s->isPlaying()) {
                Release(*s, !running_);
                Forget(*s);
                continue;
            }
            Voice* v = VoiceOf(*s);
            if (v) {
                float volume = std::clamp(s->MixVolume(), 0.0f, 1.0f);
                if (volume != v->volume) bw_wa_volume(v->id, v->volume = volume);
                if (s->loop != v->loop) bw_wa_loop(v->id, v->loop = s->loop);
                if (s->pan != v->pan) bw_wa_pan(v->id, v->pan = s->pan);
            }
            s->AdvanceClock(dt);
            if (!s->isPlaying()) {
                // Over on the clock: a voice still looping is stopped; one
                // that is not rings out its last few milliseconds, unless
                // nothing plays yet (it would sound at the first touch).
                Release(*s, (v && v->loop) || !running_);
                Forget(*s);
            } else if (v && bw_wa_ended(v->id)) {
                // The graph got to the end first (a clock held up by a long frame).
                Release(*s, false);
                s->MarkFinished();
            }
        }
    }

    void SetPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        if (open_) bw_wa_pause(paused ? 1 : 0);
    }

    void HoldEffects(bool held) override {
        if (held == held_) return;
        held_ = held;
        for (const Voice& v : voices_)
            if (!v.music) bw_wa_hold(v.id, held ? 1 : 0);
    }

private:
    struct Clip {
        int id = 0;
        int state = 0;  // 0 decoding, 1 ready, -1 unplayable (reported once)
    };
    struct Voice {
        AudioSource* source = nullptr;  // compared, never followed once it has gone
        int id = 0;
        float volume = 0;
        float pan = 0;
        bool loop = false;
        bool music = false;
    };

    bool tried_ = false;
    bool open_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool held_ = false;
    int updates_ = 0;
    std::unordered_map<const ClipAsset*, Clip> clips_;
    std::vector<Voice> voices_;
    std::vector<AudioSource*> waiting_;  // played before their clip was in; compared, never followed

    void Open() {
        const int opened = bw_wa_open(mix::kRampSeconds, mix::kCeiling, mix::kReleaseSeconds);
        if (opened < 0) return;  // asked again next frame: the first touch makes the context
        tried_ = true;
        open_ = opened != 0;
        if (!open_) {
            diag::Warning("ballworks: no sound (this browser has no audio output); playing silently");
            waiting_.clear();
            return;
        }
        if (paused_) bw_wa_pause(1);
    }

    Clip* Ask(const ClipAsset& asset) {
        auto it = clips_.find(&asset);
        if (it != clips_.end()) return &it->second;
        Clip& c = clips_[&asset];
        c.id = bw_wa_decode(asset.path.c_str());
        if (c.id == 0) Unplayable(asset, c, "cannot be read");
        return &c;
    }

    static void Unplayable(const ClipAsset& asset, Clip& c, const char* why) {
        c.state = -1;
        diag::Warningf("ballworks: cannot play %s: %s", asset.path.c_str(), why);
    }

    // Asks for the clips of this scene's sources, so they are in before they
    // are played, and starts the sources that have been waiting for theirs.
    void AdvanceDecoding(const std::vector<AudioSource*>& sources) {
        for (AudioSource* s : sources)
            if (s->clip) Ask(*s->clip.asset);
        bool arrived = false;
        for (auto& [asset, c] : clips_) {
            if (c.state != 0) continue;
            int state = bw_wa_clip_state(c.id);
            if (state == 0) continue;
            if (state < 0) Unplayable(*asset, c, "the browser cannot decode it");
            else c.state = 1;
            arrived = true;
        }
        if (!arrived || waiting_.empty()) return;
        std::vector<AudioSource*> waiting;
        waiting.swap(waiting_);
        for (AudioSource* s : sources) {
            if (std::find(waiting.begin(), waiting.end(), s) == waiting.end() || !s->isPlaying() || !s->clip) continue;
            const Clip& c = clips_[s->clip.asset];
            if (c.state == 1) Start(*s, c);
            else if (c.state == 0) waiting_.push_back(s);
        }
    }

    void Start(AudioSource& s, const Clip& c) {
        Voice v;
        v.source = &s;
        v.volume = paused_ ? 0.0f : std::clamp(s.MixVolume(), 0.0f, 1.0f);
        v.loop = s.loop;
        v.pan = s.pan;
        v.music = s.music;
        v.id = bw_wa_play(c.id, v.volume, s.loop ? 1 : 0, s.FadeSeconds(), s.pan);
        if (v.id == 0) return;
        if (held_ && !s.music) bw_wa_hold(v.id, 1);
        s.channel = v.id;
        voices_.push_back(v);
    }

    bool Waiting(const AudioSource& s) const { return std::find(waiting_.begin(), waiting_.end(), &s) != waiting_.end(); }
    void Forget(AudioSource& s) { waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &s), waiting_.end()); }

    Voice* VoiceOf(const AudioSource& s) {
        if (s.channel <= 0) return nullptr;
        for (Voice& v : voices_)
            if (v.id == s.channel && v.source == &s) return &v;
        return nullptr;
    }

    // Lets go of the source's voice; `stop` fades it out, otherwise it plays on to its end.
    void Release(AudioSource& s, bool stop) {
        if (Voice* v = VoiceOf(s)) {
            if (stop) bw_wa_stop(v->id);
            *v = voices_.back();
            voices_.pop_back();
        }
        s.channel = -1;
    }
};

}  // namespace

std::unique_ptr<AudioBackend> sdl::CreateMixerAudio(bool) { return std::make_unique<WebAudio>(); }

void sdl::WaitForSoundDevices() {}

bool sdl::DecodeClip(const std::string& path, std::vector<std::int16_t>&, std::string& error) {
    error = path + ": the browser build makes no offline mix";
    return false;
}

}  // namespace bw

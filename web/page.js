// The page around the game: loading the game (the main menu's share of the
// content first, the rest while the menu plays), loading bar, sound unlock on the first touch,
// full screen and a landscape lock on the first tap, the screen kept awake
// while playing, pausing while the tab is hidden or the phone held upright,
// the game kept offline by a service worker, "Report a problem" (the session's
// recording as a download), and a tiny API for tests (window.Ballworks).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var note = document.getElementById('loading-note');
  var rotate = document.getElementById('rotate');
  var report = document.getElementById('report');
  var waitNote = document.getElementById('waiting');
  // The build's table from plain file names to the names with their hash.
  var script = document.currentScript;
  var FILES = {};
  try { FILES = JSON.parse((script && script.getAttribute('data-files')) || '{}'); } catch (e) { FILES = {}; }
  function file(name) { return FILES[name] || name; }
  var failed = false;
  var started = false;  // the game has run its first frame

  function setProgress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text !== undefined) note.textContent = text;
  }

  // Covers the game with a message: kind "failed" (it could not run) or "ended".
  function cover(text, kind) {
    if (failed) return;
    failed = true;
    loading.classList.remove('done');
    loading.classList.add(kind);
    setProgress(1, text);
    if (kind === 'ended') report.hidden = false;
  }
  function fail(text) { cover(text, 'failed'); }

  // The game's own size rules: it fills its box (the screen inside the safe
  // area) in CSS pixels; SDL follows the canvas and draws at the device's density.
  var box = canvas.getBoundingClientRect();
  var width = Math.max(1, Math.round(box.width || window.innerWidth));
  var height = Math.max(1, Math.round(box.height || window.innerHeight));

  // The address's options: ?autoplay starts the attract mode (the game plays
  // itself), ?colour=R|G|W|WR in that colour (the attract mode too). They are
  // the game's own command-line options, and checked as those are.
  var COLOURS = ['R', 'G', 'W', 'WR'];
  var query = new URLSearchParams(location.search);
  var args = ['--content', '/content', '--window', width + 'x' + height];
  var colour = query.has('colour') ? query.get('colour') : query.get('color');
  var badAddress = null;
  if (colour !== null && COLOURS.indexOf(colour) < 0) {
    badAddress = 'The address asks for the colour \u201c' + colour.slice(0, 20) + '\u201d: the colours are R, G, W and WR.';
  } else if (query.has('autoplay') || colour !== null) {
    args.push('--autoplay');
    if (colour !== null) args.push('--colour', colour);
  }
  // ?overlay starts the game with the inspector on (F1 toggles it).
  if (query.has('overlay')) args.push('--overlay');

  var Module = {
    canvas: canvas,
    // The game and its content packages ask for each other by plain name.
    locateFile: function (path, prefix) { return (prefix || '') + file(path); },
    // The rest of the content: fetched as soon as the network is free (the
    // game's code and first package are in), put in place once the game runs.
    postRun: [function () { running = true; placeRest(); }],
    getPreloadedPackage: function (name) {
      var data = partData[name];
      if (!data) return null;
      delete partData[name];
      return data;
    },
    arguments: args,
    // The game's main starts in a task of its own, after the runtime's start
    // (its constructors, the first content package put in place): on a slow
    // phone each is a long step, and the page takes input between them.
    noInitialRun: true,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // file_packager and the runtime report progress as "Downloading data... (done/total)".
    setStatus: function (text) {
      if (started) return;  // the rest of the content, arriving while the game plays
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) setProgress(Number(m[1]) / Number(m[2]), 'Loading\u2026');
      else if (text) note.textContent = text.replace(/\.\.\.$/, '\u2026');
    },
    onRuntimeInitialized: function () {
      api.runtimeMs = performance.now();
      // (Asked for already where the browser tells when the menu's share is in.)
      setTimeout(fetchRest, 0);
      setTimeout(function () { Module.callMain(args); }, 0);
    },
    onAbort: function () { fail('Something went wrong. Reload the page to try again.'); },
    totalDependencies: 0,
    monitorRunDependencies: function (left) {
      this.totalDependencies = Math.max(this.totalDependencies, left);
      if (left === 0 && !started) setProgress(1, 'Starting\u2026');
    }
  };
  window.Module = Module;
  window.addEventListener('error', function (e) {
    if (e && e.message && /ballworks|wasm|Module/i.test(String(e.filename) + e.message)) fail('Could not start the game.');
  });

  // ---- the game's state, for the page and for tests ------------------------
  function call(name, types, args) {
    if (!Module.calledRun || typeof Module.ccall !== 'function') return null;
    return Module.ccall(name, 'string', types, args);
  }
  var wakeLock = null;
  var api = {
    firstFrameMs: null,  // page load to the first frame the running game has drawn
    restMs: null,        // page load to the arrival of the rest of the content
    runtimeMs: null,     // page load to the game's code compiled and its first content package in place
    state: function () {
      var s = call('bw_web_state', [], []);
      return s ? JSON.parse(s) : { ready: false };
    },
    // The rectangle of a UI button in CSS pixels of the page, or null.
    uiRect: function (name) {
      var s = call('bw_web_ui_rect', ['string'], [name]);
      if (!s) return null;
      var r = JSON.parse(s);
      if (!r.found) return null;
      var b = canvas.getBoundingClientRect();
      var sx = b.width / r.sw, sy = b.height / r.sh;
      return { x: b.left + r.x * sx, y: b.top + r.y * sy, w: r.w * sx, h: r.h * sy };
    },
    // The session so far as an automation script (the game replays it headless).
    recording: function () { return call('bw_web_recording', [], []); },
    // Whether the page is held upright (the game paused behind the rotate message).
    upright: function () { return !rotate.hidden; },
    // Whether the screen is being kept awake now.
    awake: function () { return wakeLock !== null; },
    // The service worker: { supported, controlled, version } (a promise).
    offline: function () {
      if (!('serviceWorker' in navigator)) return Promise.resolve({ supported: false });
      var sw = navigator.serviceWorker.controller;
      if (!sw) return Promise.resolve({ supported: true, controlled: false });
      return new Promise(function (resolve) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function (e) { resolve({ supported: true, controlled: true, version: e.data }); };
        sw.postMessage({ type: 'version' }, [channel.port2]);
      });
    }
  };
  window.Ballworks = api;

  // The loading screen goes once the game has drawn its first frame (the
  // game's second: its first, which starts every behaviour, is not drawn).
  function watchFirstFrame() {
    // (The frame alone: the whole state each frame would cost a slow phone's start.)
    var frame = Module.calledRun && typeof Module.ccall === 'function' ? Module.ccall('bw_web_frame', 'number', [], []) : -1;
    if (frame >= 2) {
      started = true;
      api.firstFrameMs = performance.now();
      loading.classList.add('done');
      setInterval(watchGame, 200);
      return;
    }
    if (!failed) requestAnimationFrame(watchFirstFrame);
  }
  requestAnimationFrame(watchFirstFrame);

  // Quitting (holding Back on the main menu) ends the game; a page cannot
  // close itself, so it offers to start again. The screen stays awake while
  // the game asks for it (its never-sleep setting) and the game is in view.
  var ended = false;
  var waitingSince = null;
  function watchGame() {
    var s = api.state();
    if (s.onTheirWay === 0 && api.restMs === null) {
      api.restMs = performance.now();
      keepOffline();
    }
    // A scene change held for the rest of the content: a small note after a moment.
    if (s.waiting) {
      if (waitingSince === null) waitingSince = performance.now();
      waitNote.hidden = performance.now() - waitingSince < 400;
    } else {
      waitingSince = null;
      waitNote.hidden = true;
    }
    if (s.quit && !ended) {
      ended = true;
      cover('Thanks for playing! Tap to play again.', 'ended');
      loading.addEventListener('click', function () { location.reload(); });
    }
    keepAwake(!ended && !!s.keepAwake && !document.hidden && rotate.hidden);
  }

  // ---- the screen kept awake (Screen Wake Lock API, where there is one) -----
  var asking = false;
  function keepAwake(wanted) {
    if (!('wakeLock' in navigator)) return;
    if (!wanted) {
      if (wakeLock) wakeLock.release().catch(function () {});
      wakeLock = null;
      return;
    }
    if (wakeLock || asking) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      asking = false;
      wakeLock = lock;
      // The browser lets go when the tab is hidden; asked again on return.
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
    }, function () { asking = false; });
  }

  // ---- sound starts with the first touch (browsers ask for a gesture) -------
  // The game plays on the page's audio context (Module.bwAudio, made by the
  // game in its second frame); a touch before that makes it here, inside the
  // gesture, so that touch already lets sound run.
  function unlockAudio() {
    if (document.hidden) return;
    var audio = Module.bwAudio;
    if (!audio) {
      var Make = window.AudioContext || window.webkitAudioContext;
      if (!Make) return;
      // At the clips' 44.1 kHz, as the game makes it (web_audio.cpp): no clip is resampled on its own.
      var context;
      try { context = new Make({ latencyHint: 'interactive', sampleRate: 44100 }); } catch (err) {
        try { context = new Make({ latencyHint: 'interactive' }); } catch (err2) { return; }
      }
      audio = Module.bwAudio = { context: context, paused: false };
    }
    if (audio.paused || audio.context.state !== 'suspended') return;
    var p = audio.context.resume();
    if (p && p.catch) p.catch(function () {});
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  // ---- full screen and landscape on the first tap of a phone -----------------
  // Browsers grant both only from a tap; an installed game is full screen already.
  var askedScreen = false;
  function onFirstTouch(e) {
    if (askedScreen || (e.pointerType && e.pointerType !== 'touch')) return;
    askedScreen = true;
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (request && !document.fullscreenElement && !document.webkitFullscreenElement) {
      try {
        var p = request.call(root, { navigationUI: 'hide' });
        if (p && p.then) p.then(lock, function () {});
        else lock();
      } catch (err) { lock(); }
    } else {
      lock();
    }
  }
  document.addEventListener('pointerup', onFirstTouch, { capture: true, passive: true });

  // ---- the game pauses while the tab is hidden or the phone held upright -----
  var pausedNow = false;
  function syncPause() {
    var paused = document.hidden || !rotate.hidden;
    if (paused === pausedNow || !Module.calledRun) return;
    pausedNow = paused;
    Module.ccall('bw_web_set_paused', null, ['number'], [paused ? 1 : 0]);
    if (paused && Module.pauseMainLoop) Module.pauseMainLoop();
    if (!paused && Module.resumeMainLoop) Module.resumeMainLoop();
  }
  // (The game's pause holds its sound still too.)
  function onVisibility() {
    syncPause();
    if (started) watchGame();
  }
  document.addEventListener('visibilitychange', onVisibility);

  // ---- a landscape game: held upright, only the rotate message shows ----------
  var touchScreen = 'ontouchstart' in window || (window.matchMedia && matchMedia('(pointer: coarse)').matches);
  function onResize() {
    var upright = touchScreen && window.innerHeight > window.innerWidth;
    if (upright === !rotate.hidden) return;
    rotate.hidden = !upright;
    onVisibility();
  }
  window.addEventListener('resize', onResize);
  if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', onResize);
  onResize();
  // The runtime starts after this script: pause it at once if it starts upright.
  var startPause = setInterval(function () {
    if (!Module.calledRun) return;
    clearInterval(startPause);
    syncPause();
  }, 50);

  // ---- the canvas follows its box, and the game's drawing size with it ------
  // SDL follows the window's resize events; the canvas's box also changes
  // without one (safe-area insets that change as the phone turns and a notch
  // comes to a side, a bar of the browser's coming or going). A change that SDL
  // has not followed is handed to it as a resize: the canvas takes its new
  // size before the frame is shown, and the game draws at it from the next.
  if (window.ResizeObserver) {
    new ResizeObserver(function () {
      var r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
      if (Math.abs(canvas.width - r.width * ratio) < 1 && Math.abs(canvas.height - r.height * ratio) < 1) return;
      if (Module.calledRun) window.dispatchEvent(new Event('resize'));
    }).observe(canvas);
  }

  // ---- "Report a problem": the session's recording as a file ----------------
  function saveRecording() {
    var text = api.recording();
    if (!text) return;
    var blob = new Blob([text], { type: 'text/plain' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'ballworks-session-' + new Date().toISOString().replace(/[:.]/g, '-') + '.txt';
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }
  report.addEventListener('click', saveRecording);
  document.getElementById('report-upright').addEventListener('click', saveRecording);

  // ---- loading: the menu's share first, the rest while the menu plays ---------
  function addScript(name, onerror) {
    var el = document.createElement('script');
    el.src = file(name);
    el.async = false;  // in the order added
    if (onerror) el.onerror = onerror;
    document.body.appendChild(el);
  }
  function loadGame() {
    if (badAddress) {
      console.warn('ballworks: ' + badAddress);
      fail(badAddress);
      return;
    }
    whenMenuShareIn();
    addScript('ballworks.data.js', function () { fail('Could not load the game. Check the connection and reload.'); });
    addScript('ballworks.js', function () { fail('Could not load the game. Check the connection and reload.'); });
  }
  // The content after the menu's share comes in parts, in the order play needs
  // them (the build names them: the ball choice's, the first level's, the
  // later levels'), fetched as soon as the game's code and the menu's package
  // are in (whenMenuShareIn), while the game starts: the first two
  // together (the ball choice's is small: the first level's need not wait a
  // round trip for it), each later one once the one before is here, so it has
  // the link to itself. Each is put in place once the game runs and it is
  // here: its loader (ballworks.PART.data.js) takes the bytes fetched here. A
  // failed download is tried again, less and less often, while the game plays
  // on (a scene change that needs it waits); without fetch each loader asks
  // for its own.
  var PARTS = [];
  try { PARTS = JSON.parse((script && script.getAttribute('data-parts')) || '[]'); } catch (e) { PARTS = []; }
  var running = false, partData = {}, arrived = [], asked = 0;
  function packageOf(part) { return 'ballworks.' + part + '.data'; }
  // The link is free once the game's code and the menu's package have come:
  // the parts are asked for then, while the page's thread is still starting
  // the game (compiling it, building the menu), not after it. Where the
  // browser does not say when a file has come, the runtime's start asks.
  function whenMenuShareIn() {
    if (!window.PerformanceObserver || !window.fetch) return;
    var waiting = {};
    waiting[file('ballworks.wasm')] = true;
    waiting[file('ballworks.data')] = true;
    var left = 2;
    var seen = function (entries) {
      for (var i = 0; i < entries.length; i++) {
        var name = String(entries[i].name).replace(/[?#].*$/, '');
        var base = name.slice(name.lastIndexOf('/') + 1);
        if (waiting[base]) { waiting[base] = false; left--; }
      }
      if (left > 0) return;
      observer.disconnect();
      fetchRest();
    };
    var observer = new PerformanceObserver(function (list) { seen(list.getEntries()); });
    try { observer.observe({ type: 'resource', buffered: true }); } catch (e) { observer.disconnect(); }
  }
  function fetchRest() {
    if (!window.fetch) { arrived = PARTS.map(function () { return true; }); placeRest(); return; }
    for (; asked < PARTS.length && (asked < 2 || arrived[asked - 1]); asked++) fetchPart(asked, 0);
  }
  function fetchPart(at, attempt) {
    var get = function (name) {
      return fetch(file(name), { credentials: 'same-origin' }).then(function (r) {
        if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
        return r;
      });
    };
    var name = packageOf(PARTS[at]);
    // The loader's own script too, into the cache for when the game runs.
    Promise.all([get(name).then(function (r) { return r.arrayBuffer(); }), get(name + '.js')])
      .then(function (got) {
        partData[file(name)] = got[0];
        arrived[at] = true;
        placeRest();
        fetchRest();
      }, function (err) {
        console.warn('the rest of the game: ' + err + '; trying again');
        setTimeout(function () { fetchPart(at, attempt + 1); }, Math.min(10000, 1000 * Math.pow(2, attempt)));
      });
  }
  var placed = [];
  function placeRest() {
    if (!running) return;
    for (var at = 0; at < PARTS.length; at++) {
      if (!arrived[at] || placed[at]) continue;
      placed[at] = true;
      addScript(packageOf(PARTS[at]) + '.js', retryPlace(at));
    }
  }
  // A loader that did not load is added again a moment later (its bytes are kept).
  function retryPlace(at) {
    return function () {
      setTimeout(function () { addScript(packageOf(PARTS[at]) + '.js', retryPlace(at)); }, 2000);
    };
  }

  // ---- offline: the service worker keeps this version of the game ------------
  // It is asked for once the whole game has arrived, so that it copies the
  // browser's own cache rather than downloading again. A new version installs
  // in the background and waits; the next visit lets it take over before the
  // game loads, and loads from it: nobody's game is swapped mid-play.
  var offlineAsked = false;
  function keepOffline() {
    if (offlineAsked || !('serviceWorker' in navigator) || !window.isSecureContext) return;
    offlineAsked = true;
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      reg.addEventListener('updatefound', function () {
        var worker = reg.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && !started && navigator.serviceWorker.controller) takeOver(worker);
        });
      });
    }, function (err) { console.warn('offline play unavailable: ' + err); });
  }
  var reloading = false;
  function takeOver(worker) {
    if (reloading) return;
    reloading = true;
    navigator.serviceWorker.addEventListener('controllerchange', function () { if (!started) location.reload(); });
    worker.postMessage({ type: 'take-over' });
  }
  // A visit under a worker with a new version waiting hands over first.
  if ('serviceWorker' in navigator && window.isSecureContext && navigator.serviceWorker.controller) {
    var begun = false;
    var begin = function () { if (!begun && !reloading) { begun = true; loadGame(); } };
    navigator.serviceWorker.getRegistration().then(function (reg) {
      if (reg && reg.waiting) takeOver(reg.waiting);
      else begin();
    }, begin);
    // A handover that does not come (the browser may hold the new version back
    // for a while) costs no more than a moment: this visit plays the version it
    // has, and a later one hands over.
    setTimeout(function () { reloading = false; begin(); }, 1500);
  } else {
    loadGame();
  }
})();

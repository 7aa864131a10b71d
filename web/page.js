// The page around the game: loading bar, sound unlock on the first touch,
// pausing while the tab is hidden, and a tiny API for tests (window.Ballworks).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var note = document.getElementById('loading-note');
  var rotate = document.getElementById('rotate');
  var failed = false;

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
  }
  function fail(text) { cover(text, 'failed'); }

  // The game's own size rules: it fills the screen in CSS pixels; SDL follows
  // the canvas and draws at the device's pixel density.
  var width = Math.max(1, Math.round(window.innerWidth));
  var height = Math.max(1, Math.round(window.innerHeight));

  var Module = {
    canvas: canvas,
    arguments: ['--content', '/content', '--window', width + 'x' + height],
    noInitialRun: false,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // file_packager and the runtime report progress as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) setProgress(Number(m[1]) / Number(m[2]), 'Loading\u2026');
      else if (text) note.textContent = text.replace(/\.\.\.$/, '\u2026');
    },
    onAbort: function () { fail('Something went wrong. Reload the page to try again.'); },
    totalDependencies: 0,
    monitorRunDependencies: function (left) {
      this.totalDependencies = Math.max(this.totalDependencies, left);
      if (left === 0) setProgress(1, 'Starting\u2026');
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
  var api = {
    firstFrameMs: null,  // page load to the first frame of the running game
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
      var st = api.state();
      var box = canvas.getBoundingClientRect();
      var sx = box.width / st.screen[0], sy = box.height / st.screen[1];
      return { x: box.left + r.x * sx, y: box.top + r.y * sy, w: r.w * sx, h: r.h * sy };
    }
  };
  window.Ballworks = api;

  // The loading screen goes once the game has run its first frame.
  function watchFirstFrame() {
    var s = api.state();
    if (s.ready && s.frame >= 1) {
      api.firstFrameMs = performance.now();
      loading.classList.add('done');
      quitWatch = setInterval(watchQuit, 500);
      return;
    }
    if (!failed) requestAnimationFrame(watchFirstFrame);
  }
  requestAnimationFrame(watchFirstFrame);

  // Quitting (holding Back on the main menu) ends the game; a page cannot
  // close itself, so it offers to start again.
  var quitWatch = null;
  function watchQuit() {
    if (!api.state().quit) return;
    clearInterval(quitWatch);
    cover('Thanks for playing! Tap to play again.', 'ended');
    loading.addEventListener('click', function () { location.reload(); });
  }

  // ---- sound starts with the first touch (browsers ask for a gesture) -------
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function unlockAudio() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  // ---- the game pauses while the tab is hidden -------------------------------
  function onVisibility() {
    var hidden = document.hidden;
    if (Module.calledRun) {
      Module.ccall('bw_web_set_paused', null, ['number'], [hidden ? 1 : 0]);
      if (hidden && Module.pauseMainLoop) Module.pauseMainLoop();
      if (!hidden && Module.resumeMainLoop) Module.resumeMainLoop();
    }
    var ctx = audioContext();
    if (ctx) {
      if (hidden) ctx.suspend();
      else ctx.resume();
    }
  }
  document.addEventListener('visibilitychange', onVisibility);

  // ---- a landscape game: a hint when the phone is held upright --------------
  function onResize() {
    rotate.hidden = !(window.innerHeight > window.innerWidth && 'ontouchstart' in window);
  }
  window.addEventListener('resize', onResize);
  onResize();

  // No page scrolling, zooming or long-press menus over the game.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
})();

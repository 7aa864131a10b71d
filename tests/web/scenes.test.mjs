// Scene changes and every level's frame rate on a slow phone: the game plays
// itself (its attract mode, started by the address's ?autoplay) through every
// scene at 844x390 on a touch screen with the CPU slowed 4x, while the page
// records the time between its animation frames and what becomes of the
// music. Prints the longest frame at each scene change, and each level's
// frame rate, its 99th percentile frame and how many frames took over 33 ms,
// each against its goal (50 ms at a change; 55 frames a second and 33 ms).
// The timings fail nothing but a freeze: the bound held at a scene change is
// looser than the goal (BW_WEB_SCENE_BOUND_MS sets it), and on a machine busy
// enough that even the ordinary frames of this run are slow, it grows with
// them: at least 15 times the run's median frame, and half as long again as
// its longest frame away from any scene change. The music must play on
// through every change, and the browser must never refuse the sound. With
// BW_WEB_GOALS=enforce a missed goal (the slowest level's frame rate, the
// worst p99, the longest frame at a change) fails the run too.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default
// /usr/bin/chromium), BW_WEB_SCENE_BOUND_MS (default 250: a frame at a scene
// change over it fails the test), BW_WEB_GOALS ("enforce" or the default "print").
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { root, serveBuild, launchChromium, phoneScreen, figure, checkGoals, AUDIO_REFUSED, startAttract } from './harness.mjs';

const bound = Number(process.env.BW_WEB_SCENE_BOUND_MS || 250);
const GOAL_MS = 50;
const GOAL_FPS = 55;
const GOAL_P99_MS = 33;
// A frame held over one display interval at 60 Hz lasts two: 33.3 ms, which meets the 33 ms goal.
const P99_LIMIT_MS = 33.4;
const slowdown = 4;
const buildList = JSON.parse(readFileSync(join(root, 'content', 'build.json'), 'utf8')).scenes;

// Installed before the page's own scripts: every animation frame's interval
// is kept, and the music's voices are followed.
function watch() {
  const frames = [];
  let last = null;
  const tick = (now) => {
    if (last !== null) frames.push([now, now - last]);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  // Every buffer source the game starts (each sound played), when, and whether
  // it stops or ends. The browser's audio thread plays it, so a long frame on
  // the page cannot hold it up; what could is the game stopping it. The music
  // is the one playing when the watch starts (sounds of the levels loop too).
  const sound = { context: null, voices: [], music: null, since: null, clock: null };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    sound.context = this.context;
    const voice = { buffer: this.buffer, at: performance.now(), stopped: null, ended: null };
    sound.voices.push(voice);
    const stop = this.stop;
    this.stop = (...more) => { voice.stopped = performance.now(); return stop.apply(this, more); };
    this.addEventListener('ended', () => { voice.ended = performance.now(); });
    return start.apply(this, args);
  };
  const playing = (v) => v.stopped === null && v.ended === null;
  const music = () => sound.voices.filter((v) => v.buffer === sound.music);
  const clock = () => sound.context ? { audio: sound.context.currentTime, page: performance.now() / 1000 } : null;
  window.bwWatch = {
    frames,
    musicStarted: () => sound.voices.some((v) => playing(v) && v.buffer && v.buffer.duration >= 4),
    // Figures from `since` (ms, page clock) on.
    soundFrom: (since) => {
      sound.since = since;
      sound.clock = clock();
      const longest = sound.voices.filter(playing).sort((a, b) => b.buffer.duration - a.buffer.duration)[0];
      sound.music = longest ? longest.buffer : null;
    },
    soundReport: () => {
      const now = clock();
      return {
        running: sound.context ? sound.context.state : 'none',
        baseLatency: sound.context ? sound.context.baseLatency || 0 : 0,
        outputLatency: sound.context ? sound.context.outputLatency || 0 : 0,
        // How far the sound's clock went against the page's, over the run.
        audioSeconds: sound.clock && now ? now.audio - sound.clock.audio : 0,
        pageSeconds: sound.clock && now ? now.page - sound.clock.page : 0,
        musicSeconds: sound.music ? sound.music.duration : 0,
        started: music().filter((v) => v.at >= sound.since).length,
        cut: music().filter((v) => !playing(v) && (v.stopped ?? v.ended) >= sound.since).length,
        playing: music().filter(playing).length,
        voices: sound.voices.filter((v) => v.at >= sound.since).length,
      };
    },
  };
}

let server, browser, page;
const problems = [];

before(async () => {
  server = await serveBuild();
  browser = await launchChromium();
  page = await browser.newPage(phoneScreen);
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (AUDIO_REFUSED.test(m.text)) problems.push(m.text); });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(${watch.toString()})();` });
  await startAttract(page, server.url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('frames at every scene change stay short, and the music plays on through them, with the CPU slowed 4x',
  { timeout: 600000 }, async () => {
    await page.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    const now = () => page.evaluate(() => performance.now());
    // The music starts once the browser has decoded it; from then on it must play on.
    await page.waitForFunction(() => window.bwWatch.musicStarted(), null, { timeout: 60000, what: 'the music' });
    await page.evaluate((t) => window.bwWatch.soundFrom(t), await now());

    // The scene, polled; each change is known to lie between two polls.
    const changes = [];
    let scene = (await page.evaluate(() => window.Ballworks.state())).scene;
    const seen = new Set([scene]);
    const last = buildList.length - 1;
    let polledAt = await now();
    const deadline = Date.now() + 480000;
    // Until the last level has been played through and left.
    while (!changes.some((c) => c.from === last) && Date.now() < deadline) {
      await page.waitForTimeout(100);
      const s = await page.evaluate(() => ({ state: window.Ballworks.state(), at: performance.now() }));
      if (s.state.scene !== scene) {
        changes.push({ from: scene, to: s.state.scene, name: s.state.sceneName, after: polledAt, before: s.at });
        scene = s.state.scene;
        seen.add(scene);
      }
      polledAt = s.at;
    }
    await page.waitForTimeout(1000);  // the frames after the last change
    const frames = await page.evaluate(() => window.bwWatch.frames);
    const sound = await page.evaluate(() => window.bwWatch.soundReport());

    assert.ok(changes.length >= 3, `the attract mode changed scene only ${changes.length} times`);
    // The change's own frame, and the ones that follow it while the new scene settles.
    const longest = changes.map((c) => {
      let worst = 0;
      for (const [t, ms] of frames) if (t >= c.after && t <= c.before + 500) worst = Math.max(worst, ms);
      return { ...c, worst };
    });
    for (const c of longest) {
      console.log(`web: scene ${c.from} -> ${c.to} (${c.name}): longest frame ${c.worst.toFixed(1)} ms: ` +
        `goal ${c.worst <= GOAL_MS ? 'met' : 'not met'}`);
    }
    // Each scene as it plays: from half a second after its change (the change's
    // own frames are counted above) to the next change.
    const levels = [];
    for (let i = 0; i + 1 < changes.length; i++) {
      const from = changes[i].before + 500, to = changes[i + 1].after;
      const ms = frames.filter(([t]) => t > from && t <= to).map(([, d]) => d).sort((a, b) => a - b);
      if (ms.length < 30) continue;
      const seconds = ms.reduce((a, b) => a + b, 0) / 1000;
      const p99 = ms[Math.min(ms.length - 1, Math.floor(ms.length * 0.99))];
      levels.push({ name: changes[i].name, fps: ms.length / seconds, p99, over: ms.filter((d) => d > P99_LIMIT_MS).length, seconds });
    }
    for (const l of levels) {
      const met = l.fps >= GOAL_FPS && l.p99 <= P99_LIMIT_MS;
      console.log(`web: ${l.name} at ${slowdown}x: ${l.fps.toFixed(1)} frames a second, p99 ${l.p99.toFixed(1)} ms, ` +
        `${l.over} frames over 33 ms in ${l.seconds.toFixed(0)} s (goal ${GOAL_FPS} a second, p99 ${GOAL_P99_MS} ms): ` +
        `goal ${met ? 'met' : 'not met'}`);
    }
    const slowest = levels.filter((l) => buildList.indexOf(l.name) >= 2).sort((a, b) => a.fps - b.fps)[0];
    if (slowest) figure(`the slowest level's frame rate (${slowest.name}) at ${slowdown}x`, slowest.fps, GOAL_FPS,
      { unit: 'frames a second', atLeast: true });
    const worstP99 = levels.filter((l) => buildList.indexOf(l.name) >= 2).sort((a, b) => b.p99 - a.p99)[0];
    if (worstP99) figure(`the worst level's p99 frame (${worstP99.name}) at ${slowdown}x`, worstP99.p99, P99_LIMIT_MS);
    const playing = frames.filter(([t]) => t >= changes[0].after).map(([, ms]) => ms).sort((a, b) => a - b);
    const median = playing[Math.floor(playing.length / 2)];
    console.log(`web: frames at ${slowdown}x: ${playing.length}, median ${median.toFixed(1)} ms, longest ${playing.at(-1).toFixed(1)} ms`);
    const delay = 1000 * (sound.baseLatency + sound.outputLatency);
    console.log(`web: music (${sound.musicSeconds.toFixed(1)} s): ${sound.playing} playing at the end, ` +
      `${sound.started} started and ${sound.cut} cut during the run; ${sound.voices} sounds played; ` +
      `the sound's clock went ${sound.audioSeconds.toFixed(1)} s in ${sound.pageSeconds.toFixed(1)} s; ` +
      `a tap's sound starts within about ${delay.toFixed(0)} ms`);
    assert.equal(sound.running, 'running', 'the sound runs');
    const worst = Math.max(...longest.map((c) => c.worst));
    figure(`the longest frame at a scene change at ${slowdown}x`, worst, GOAL_MS);
    assert.deepEqual(problems, []);
    const near = (t) => changes.some((c) => t >= c.after && t <= c.before + 500);
    const away = frames.filter(([t]) => t >= changes[0].after && !near(t)).map(([, ms]) => ms);
    const stall = away.reduce((a, b) => Math.max(a, b), 0);
    const held = Math.max(bound, 15 * median, 1.5 * stall);
    console.log(`web: the bound at a scene change in this run: ${held.toFixed(0)} ms (the largest of ${bound} ms, ` +
      `15 x the median frame, 1.5 x the longest frame away from a scene change, ${stall.toFixed(1)} ms)`);
    assert.ok(worst <= held, `a frame at a scene change took ${worst.toFixed(1)} ms (at most ${held.toFixed(0)} ms: ` +
      `${bound} ms, 15 times this run's median frame of ${median.toFixed(1)} ms, or 1.5 times its longest ` +
      `frame away from a scene change, ${stall.toFixed(1)} ms)`);
    // One music voice plays through the whole run: none is cut, none restarted.
    assert.equal(sound.playing, 1, 'the music plays at the end');
    assert.equal(sound.cut, 0, 'the music was cut during the run');
    assert.equal(sound.started, 0, 'the music was started again during the run');
    checkGoals();
  });

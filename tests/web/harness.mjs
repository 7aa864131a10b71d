// What the browser tests share: where the build's site is, serving a site
// folder with the game's own server (scripts/web/serve.py) on a free port of
// 127.0.0.1, and a headless Chromium that draws with its software GL.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './cdp.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const site = resolve(process.env.BW_WEB_SITE || join(root, 'build-web', 'site'));
export const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Serves `dir` (on `port`, or a free one); resolves to { url, port, stop },
// where stop() resolves once the server has gone. `log`: a file the server
// writes a line to for each request ("GET /path 200 BYTES CACHE-CONTROL").
export async function serveSite(dir, { port = 0, quiet = false, log = null } = {}) {
  const work = mkdtempSync(join(tmpdir(), 'bw-serve-port-'));
  const portFile = join(work, 'port');
  const server = spawn('python3', [join(root, 'scripts', 'web', 'serve.py'), dir,
    '--host', '127.0.0.1', '--port', String(port), '--port-file', portFile, ...(log ? ['--log', log] : [])],
  { stdio: ['ignore', 'ignore', quiet ? 'ignore' : 'inherit'] });
  let exited = false;
  const stopped = new Promise((r) => server.on('exit', () => { exited = true; r(); }));
  for (let i = 0; i < 100 && !existsSync(portFile) && !exited; i++) await new Promise((r) => setTimeout(r, 100));
  const started = existsSync(portFile);
  const taken = started ? Number(readFileSync(portFile, 'utf8').trim()) : 0;
  rmSync(work, { recursive: true, force: true });
  assert.ok(started, exited ? 'the server exited at start' : 'the server did not start');
  return { url: `http://127.0.0.1:${taken}/`, port: taken, stop: () => { server.kill(); return stopped; } };
}

// Serves the build's site (BW_WEB_SITE), which must have been built.
export function serveBuild() {
  assert.ok(existsSync(join(site, 'index.html')), `no browser build in ${site}`);
  return serveSite(site);
}

// A headless Chromium drawing WebGL in software, with `args` of the caller's own.
export function launchChromium(args = []) {
  const all = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...args];
  if (process.getuid && process.getuid() === 0) all.push('--no-sandbox');
  return launch({ executablePath: browserPath, args: all });
}

// A phone held sideways (CSS pixels, at twice the density), and its links:
// "mid 4G" (150 ms, 9 Mbit/s down) and "slow 4G" (400 ms, 1.6 Mbit/s down).
export const phone = { width: 844, height: 390 };
export const phoneScreen = { viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const mid4g = { offline: false, latency: 150, downloadThroughput: 1125000, uploadThroughput: 375000 };
export const slow4g = { offline: false, latency: 400, downloadThroughput: 200000, uploadThroughput: 93750 };

// Installed before the page's own scripts (Page.addScriptToEvaluateOnNewDocument):
// keeps every task of the page's thread over 50 ms and the first contentful
// paint, and the moment the menu's Play button is on screen in a frame the game
// has run (the first moment a tap on it counts: the menu has no intro).
export const WATCH_START = `(() => {
  const start = window.bwStart = { longTasks: [], fcp: null, tappable: null };
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) start.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') start.fcp = e.startTime;
    }).observe({ type: 'paint', buffered: true });
  } catch (e) { start.unsupported = String(e); }
  const seen = () => {
    const b = window.Ballworks;
    if (b && b.firstFrameMs !== null && b.uiRect('PlayButton')) { start.tappable = performance.now(); return; }
    requestAnimationFrame(seen);
  };
  requestAnimationFrame(seen);
})();`;

// Total blocking time between two moments (ms, the page's clock), as Lighthouse
// counts it: of each task on the page's thread, what it took over 50 ms, within
// the window; and the longest task there.
export function blocking(longTasks, from, to) {
  let total = 0, longest = 0;
  for (const [at, ms] of longTasks) {
    const a = Math.max(at, from), b = Math.min(at + ms, to);
    if (b <= a) continue;
    longest = Math.max(longest, ms);
    // The part of the task over its first 50 ms, clipped to the window.
    const blockedFrom = Math.max(at + 50, a);
    if (b > blockedFrom) total += b - blockedFrom;
  }
  return { total, longest };
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

// A figure against its goal, the way every browser test prints one: "goal
// met" or "not met". By default a timing fails nothing, for the machine may be
// slow or busy; a missed goal is kept for checkGoals, which fails on it only
// when asked (BW_WEB_GOALS=enforce). `atLeast`: the goal is a least value (a
// frame rate), not a most.
const missedGoals = [];
export function figure(what, value, goal, { unit = 'ms', atLeast = false } = {}) {
  const met = atLeast ? value >= goal : value <= goal;
  const shown = (v) => (unit === 'ms' ? `${Math.round(v)} ms` : `${v.toFixed(1)} ${unit}`);
  const line = `${what}: ${shown(value)} (goal ${atLeast ? 'at least' : 'at most'} ${shown(goal)})`;
  console.log(`web: ${line}: goal ${met ? 'met' : 'not met'}`);
  if (!met) missedGoals.push(line);
  return met;
}

// How the browser tests treat a missed goal: BW_WEB_GOALS unset (or "print")
// prints it; "enforce" fails the test (on the median of its runs, the figure
// it printed). Anything else is a mistake, said at once.
export function goalMode(value = process.env.BW_WEB_GOALS) {
  if (value === undefined || value === '' || value === 'print') return 'print';
  if (value === 'enforce') return 'enforce';
  throw new Error(`BW_WEB_GOALS is "${String(value).slice(0, 40)}": it is "enforce" (fail on a missed goal) or "print" (the default)`);
}
goalMode();

// Called once a test has printed its figures: the goals missed since the last
// call, failed on under BW_WEB_GOALS=enforce; returns the missed ones.
export function checkGoals(mode = goalMode()) {
  const missed = missedGoals.splice(0);
  if (mode === 'enforce') assert.deepEqual(missed, [], 'goals missed (BW_WEB_GOALS=enforce)');
  return missed;
}

// Console lines no run may show: the browser refusing to start the sound
// (a context made before any gesture on the page).
export const AUDIO_REFUSED = /AudioContext was not allowed to start/;

// Opens the game in its attract mode (the address's ?autoplay), waits for its
// first frame, and gives the page its first gesture so that sound may start,
// as browsers ask: a key the game does not use, so the attract mode plays on.
export async function startAttract(page, url) {
  await page.goto(`${url}?autoplay`);
  await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
    { timeout: 60000, what: 'the first frame' });
  await page.keyboard.down('Enter');
  await page.keyboard.up('Enter');
}

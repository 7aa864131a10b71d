// The start on a slow phone (CPU slowed 4x), in three cold visits each:
// over mid 4G (150 ms, 9 Mbit/s) how long the page's thread is blocked from the
// first paint until the menu takes a tap (total blocking time, as Lighthouse
// counts it), its longest task, and when the menu is tappable; over slow 4G
// (400 ms, 1.6 Mbit/s) how soon a tap on Play at once shows the ball choice,
// and a tap on green at once the first level. Every figure is printed with
// its goal and the median of the runs; the timings fail nothing (the machine
// may be slow or busy) unless BW_WEB_GOALS=enforce asks: then a median that
// misses its goal fails the test. What fails is what is wrong at any speed: a scene that
// never comes, an error on the page, the browser refusing the sound, a file
// fetched twice in one visit (by the page, the browser or the service worker,
// as the server saw it).
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default
// /usr/bin/chromium), BW_WEB_RUNS (runs of each, default 3), BW_WEB_GOALS
// ("enforce": fail on a missed goal; default "print").
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  site, serveBuild, serveSite, launchChromium, phoneScreen, mid4g, slow4g, WATCH_START, blocking, median, figure,
  AUDIO_REFUSED, checkGoals,
} from './harness.mjs';

const runs = Math.max(1, Number(process.env.BW_WEB_RUNS || 3));
const GOAL_BLOCKING_MS = 200;
const GOAL_TASK_MS = 50;
const GOAL_TAPPABLE_MS = 2000;
const GOAL_SCENE_AFTER_TAP_MS = 1000;

let server;
before(async () => { server = await serveBuild(); });
after(() => { if (server) server.stop(); });

// A cold visit in a fresh browser over `link` at 4x: resolves once the menu is
// tappable, with the page and what it has shown so far.
async function coldVisit(browser, link) {
  const page = await browser.newPage(phoneScreen);
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => {
    if (m.type === 'error' || m.text.startsWith('ballworks:') || AUDIO_REFUSED.test(m.text)) problems.push(m.text);
  });
  await page.send('Network.emulateNetworkConditions', link);
  await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH_START });
  await page.goto(server.url, { timeout: 120000 });
  await page.waitForFunction(() => window.bwStart.tappable !== null, null, { timeout: 120000, what: 'a tappable menu' });
  return { page, problems };
}

// Taps the middle of a UI button at once, and resolves to the time from the
// tap to the first frame of scene `scene` the game has run (tapTill.last: the
// page's clock at the tap and at that frame).
async function tapTill(page, button, scene) {
  const r = await page.evaluate((n) => window.Ballworks.uiRect(n), button);
  assert.ok(r, `${button} is not on screen`);
  const at = await page.evaluate(() => performance.now());
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
  const shown = await page.waitForFunction((s) => {
    const st = window.Ballworks.state();
    return st.scene === s && performance.now();
  }, scene, { timeout: 60000, what: `scene ${scene} after a tap on ${button}` });
  tapTill.last = { at, shown };
  return shown - at;
}

// Where the wait for level 1 goes: when the first level's content package
// came (from its request), from the tap on a colour, and the time from the
// later of the two to the level's first frame (its pictures made ready).
async function levelWait(page, tap) {
  const got = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => /\/ballworks\.first\.[0-9a-f]+\.data$/.test(e.name))
    .map((e) => ({ start: e.startTime, end: e.responseEnd }))[0] || null);
  if (!got) return 'its package not seen';
  const after = (t) => `${Math.round(t - tap.at)} ms ${t >= tap.at ? 'after' : 'before'} the tap`.replace('-', '');
  return `its package asked for ${after(got.start)}, here ${after(got.end)}, ` +
    `then ${Math.round(tap.shown - Math.max(got.end, tap.at))} ms to its first frame`;
}

test('over mid 4G at 4x the start blocks the page little and the menu is soon tappable', { timeout: 600000 }, async () => {
  const figures = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launchChromium();
    try {
      const { page, problems } = await coldVisit(browser, mid4g);
      const start = await page.evaluate(() => window.bwStart);
      assert.equal(start.unsupported, undefined, `this browser times no tasks: ${start.unsupported}`);
      assert.ok(start.fcp !== null, 'no first contentful paint');
      const b = blocking(start.longTasks, start.fcp, start.tappable);
      const before = blocking(start.longTasks, 0, start.tappable);
      figures.push({ blocking: b.total, longest: before.longest, tappable: start.tappable });
      console.log(`web: run ${i + 1}: first paint ${Math.round(start.fcp)} ms, menu tappable ${Math.round(start.tappable)} ms, ` +
        `total blocking time ${Math.round(b.total)} ms, longest task ${Math.round(before.longest)} ms; tasks over 50 ms ` +
        `before the menu: ${start.longTasks.filter(([at]) => at < start.tappable).map(([at, ms]) => `${Math.round(ms)}@${Math.round(at)}`).join(' ') || 'none'}`);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  }
  console.log(`web: the start over mid 4G at 4x, median of ${runs} runs:`);
  figure('total blocking time, first paint to a tappable menu', median(figures.map((f) => f.blocking)), GOAL_BLOCKING_MS);
  figure('longest task before the menu is tappable', median(figures.map((f) => f.longest)), GOAL_TASK_MS);
  figure('menu tappable after navigation start', median(figures.map((f) => f.tappable)), GOAL_TAPPABLE_MS);
  checkGoals();
});

test('over slow 4G at 4x a tap on Play shows the ball choice soon, and a tap on green the first level', { timeout: 600000 }, async () => {
  const choice = [], level = [];
  for (let i = 0; i < runs; i++) {
    const browser = await launchChromium();
    try {
      const { page, problems } = await coldVisit(browser, slow4g);
      const tappable = await page.evaluate(() => window.bwStart.tappable);
      choice.push(await tapTill(page, 'PlayButton', 1));
      // The ball choice's buttons take taps from its first frame.
      await page.waitForFunction(() => window.Ballworks.uiRect('BallG'), null, { timeout: 10000, what: 'the green ball' });
      level.push(await tapTill(page, 'BallG', 2));
      const wait = await levelWait(page, tapTill.last);
      assert.equal((await page.evaluate(() => window.Ballworks.state())).globals.Bname, 'G');
      console.log(`web: run ${i + 1}: menu tappable ${Math.round(tappable)} ms; ball choice ${Math.round(choice.at(-1))} ms ` +
        `after the tap on Play, level 1 ${Math.round(level.at(-1))} ms after the tap on green (${wait})`);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  }
  console.log(`web: over slow 4G at 4x, taps as soon as each screen takes them, median of ${runs} runs:`);
  figure('the ball choice after a tap on Play', median(choice), GOAL_SCENE_AFTER_TAP_MS);
  figure('level 1 after a tap on a colour', median(level), GOAL_SCENE_AFTER_TAP_MS);
  checkGoals();
});

test('a visit fetches each file once, and a second visit nothing but the service worker\'s check', { timeout: 300000 }, async () => {
  const work = mkdtempSync(join(tmpdir(), 'bw-start-log-'));
  const log = join(work, 'requests');
  const logged = await serveSite(site, { log });
  const browser = await launchChromium();
  const requests = () => readFileSync(log, 'utf8').trim().split('\n').filter(Boolean)
    .map((l) => {
      const [method, path, status, bytes, ...cache] = l.split(' ');
      return { method, path, status, bytes: Number(bytes), cache: cache.join(' ') };
    });
  try {
    const page = await browser.newPage(phoneScreen);
    await page.send('Network.emulateNetworkConditions', mid4g);
    await page.goto(logged.url, { timeout: 120000 });
    // Offline play set up (the worker has kept its files), and the browser's
    // own look at the page as an app to install (the manifest and its icons).
    await page.waitForFunction(async () => window.Ballworks && (await window.Ballworks.offline()).controlled, null,
      { timeout: 120000, what: 'the service worker' });
    assert.deepEqual((await page.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await page.waitForTimeout(500);
    const first = requests();
    const counts = {};
    for (const r of first) counts[r.path] = (counts[r.path] || 0) + 1;
    const bytes = first.reduce((a, r) => a + r.bytes, 0);
    console.log(`web: a first visit: ${first.length} requests, ${bytes} bytes of body sent (` +
      `${first.map((r) => `${r.path} ${r.status}`).join(', ')})`);
    assert.deepEqual(Object.entries(counts).filter(([, n]) => n > 1), [], 'files fetched more than once in a visit');
    for (const r of first) {
      if (/^\/(manifest\.json|.*\.png)$/.test(r.path)) assert.match(r.cache, /max-age=\d+/, `${r.path} has no cache header`);
    }
    // Every file the page names, and the icon the manifest names, came.
    for (const f of ['/', '/manifest.json', '/icon-192.png', '/sw.js']) assert.ok(counts[f], `${f} was not fetched`);

    await page.goto(logged.url, { timeout: 120000 });
    await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
      { timeout: 60000, what: 'the first frame' });
    await page.waitForTimeout(1000);
    const second = requests().slice(first.length);
    console.log(`web: a second visit: ${second.length} requests (${second.map((r) => `${r.path} ${r.status}`).join(', ')})`);
    assert.deepEqual(second.filter((r) => r.path !== '/sw.js' || r.status !== '304').map((r) => `${r.path} ${r.status}`), []);
  } finally {
    await browser.close();
    await logged.stop();
    rmSync(work, { recursive: true, force: true });
  }
});

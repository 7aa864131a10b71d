// The browser game's download and cold start, on a phone over a mid 4G link
// (150 ms, 9 Mbit/s down, 3 Mbit/s up) with the CPU slowed 4x: how much there
// is to download, how much of it comes before the main menu (the menu's share),
// how soon the menu's Play button takes a tap, and what a second visit
// downloads (nothing: the hashed files are kept for good, the rest answers 304).
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { site, serveBuild, launchChromium } from './harness.mjs';

const phone = { width: 844, height: 390 };
const link = { offline: false, latency: 150, downloadThroughput: 1125000, uploadThroughput: 375000 };
const cpuSlowdown = 4;

// The goals, printed beside the figures with whether they are met: at most
// 1.5 MB gzipped, and the menu tappable within 2.5 s. The sizes are the same on
// any machine, so the download is also held to a bound. The time is not: how
// soon the menu is tappable depends on how fast and how busy the machine is,
// so it is held only to a bound made from the same machine in the same run: a
// cold visit with neither the link nor the CPU slowed (its CPU work, four
// times over, plus the menu's share over the link), three times over, and
// never under 4 s. That fails a menu that stalls (a frame that never comes
// until something times out) on a fast machine and a busy one alike; how near
// the goal it is, the goal's line says.
const MAX_DOWNLOAD = 3e6;
const GOAL_DOWNLOAD = 1.5e6;
const GOAL_TAPPABLE_MS = 2500;
const TAPPABLE_MARGIN = 3;
const TAPPABLE_FLOOR_MS = 4000;

let server;

before(async () => {
  server = await serveBuild();
});

after(() => {
  if (server) server.stop();
});

// The build's table from plain file names to hashed ones (index.html hands it to the page).
function hashedNames() {
  const m = /data-files="([^"]*)"/.exec(readFileSync(join(site, 'index.html'), 'utf8'));
  assert.ok(m, 'index.html hands the page no table of files');
  return JSON.parse(m[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&'));
}

// What the server sends for each file of the site: its gzip copy where there is one.
function sentSizes() {
  const sizes = {};
  for (const f of readdirSync(site)) {
    if (f.endsWith('.gz') || f.startsWith('.')) continue;
    const gz = join(site, f + '.gz');
    sizes[f] = readFileSync(existsSync(gz) ? gz : join(site, f)).length;
  }
  return sizes;
}

// Every response of a page and what came over the network for it.
function watchNetwork(page) {
  const requests = new Map();
  const entry = (id) => {
    if (!requests.has(id)) requests.set(id, { bytes: 0 });
    return requests.get(id);
  };
  page.conn.on(page.sessionId, 'Network.responseReceived', (p) => {
    const e = entry(p.requestId);
    e.url = p.response.url;
    e.status = p.response.status;
    e.cached = !!(p.response.fromDiskCache || p.response.fromServiceWorker || p.response.fromPrefetchCache);
  });
  page.conn.on(page.sessionId, 'Network.requestServedFromCache', (p) => { entry(p.requestId).cached = true; });
  page.conn.on(page.sessionId, 'Network.dataReceived', (p) => { entry(p.requestId).bytes += p.encodedDataLength; });
  page.conn.on(page.sessionId, 'Network.loadingFinished', (p) => { entry(p.requestId).finished = p.encodedDataLength; });
  return {
    clear: () => requests.clear(),
    list: () => [...requests.values()].filter((r) => r.url && !r.url.startsWith('data:')),
  };
}

// Until the menu's Play button is on screen in a frame the game has run: the
// first moment a tap on it counts (the menu has no intro holding it back).
const TAPPABLE = `(() => {
  const seen = () => {
    const b = window.Ballworks;
    if (b && b.firstFrameMs !== null && b.uiRect('PlayButton')) { window.bwTappableMs = performance.now(); return; }
    requestAnimationFrame(seen);
  };
  requestAnimationFrame(seen);
})();`;

async function coldVisit(page, url) {
  await page.goto(url, { timeout: 120000 });
  return page.waitForFunction(() => window.bwTappableMs || false, null, { timeout: 120000, what: 'a tappable menu' });
}

test('over a mid 4G link with the CPU slowed 4x the menu is soon tappable and a second visit downloads nothing',
  { timeout: 300000 }, async () => {
    const names = hashedNames();
    const sizes = sentSizes();
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    // The parts after the menu's share: the ball choice's, the first level's, the code's pictures, the later levels'.
    const restFiles = ['choice', 'first', 'more', 'rest'].flatMap((p) => [names[`ballworks.${p}.data`], names[`ballworks.${p}.data.js`]]);
    // Before the menu: the page, the game, its first package (the manifest and icons are the browser's own business).
    const menuFiles = ['index.html', names['page.js'], names['page.css'], names['ballworks.js'], names['ballworks.wasm'],
      names['ballworks.data'], names['ballworks.data.js']];
    const menu = menuFiles.reduce((a, f) => a + sizes[f], 0);
    const rest = restFiles.reduce((a, f) => a + sizes[f], 0);
    // What a first visit downloads: the page, the game, both packages and what
    // the service worker keeps for offline play (the same files, and a few more).
    const kept = JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1])
      .map((f) => (f === './' ? 'index.html' : f));
    const visit = [...new Set(menuFiles.concat(restFiles, kept, ['sw.js']))];
    const download = visit.reduce((a, f) => a + sizes[f], 0);
    console.log(`web: download ${download} bytes gzipped on a first visit (the whole site ${total}); the menu's share ${menu} ` +
      `(game ${sizes[names['ballworks.wasm']] + sizes[names['ballworks.js']]}, content ${sizes[names['ballworks.data']]}), ` +
      `the rest ${rest}`);
    console.log(`web: download goal ${GOAL_DOWNLOAD}: ${download <= GOAL_DOWNLOAD ? 'met' : 'not met yet'}`);
    assert.ok(download <= MAX_DOWNLOAD, `the download is ${download} bytes gzipped`);
    assert.ok(total <= MAX_DOWNLOAD, `the site is ${total} bytes gzipped`);

    const browser = await launchChromium();
    let tappable;
    try {
      const page = await browser.newPage({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const problems = [];
      page.on('pageerror', (e) => problems.push(String(e)));
      const net = watchNetwork(page);
      await page.send('Network.emulateNetworkConditions', link);
      await page.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: TAPPABLE });

      // The first visit: nothing in any cache.
      tappable = await coldVisit(page, server.url);
      const firstFrame = await page.evaluate(() => window.Ballworks.firstFrameMs);
      // A tap at once: Play clicks, and the ball choice follows as soon as the rest is here.
      const r = await page.evaluate(() => window.Ballworks.uiRect('PlayButton'));
      const tapAt = await page.evaluate(() => performance.now());
      await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
      await page.waitForFunction(() => window.Ballworks.state().scene === 1, null, { timeout: 60000, what: 'the ball choice' });
      const choiceAt = await page.evaluate(() => performance.now());
      const restAt = await page.waitForFunction(() => window.Ballworks.restMs, null, { timeout: 60000, what: 'the rest' });
      const timeline = await page.evaluate(() => {
        const at = {};
        for (const e of performance.getEntriesByType('resource')) at[e.name.split('/').pop()] = Math.round(e.responseEnd);
        return { files: at, runtime: Math.round(window.Ballworks.runtimeMs) };
      });
      console.log(`web: first visit timeline (ms): files arrived ${JSON.stringify(timeline.files)}; ` +
        `code compiled and started ${timeline.runtime}`);
      const first = net.list();
      const firstBytes = first.reduce((a, q) => a + (q.finished || 0), 0);
      console.log(`web: first visit: menu tappable ${Math.round(tappable)} ms after navigation start ` +
        `(first frame ${Math.round(firstFrame)} ms), the rest here at ${Math.round(restAt)} ms, ` +
        `ball choice ${Math.round(choiceAt - tapAt)} ms after a tap on Play at once; ` +
        `${first.length} requests, ${firstBytes} bytes over the network`);
      for (const f of menuFiles.concat(restFiles)) {
        const q = first.find((x) => new URL(x.url).pathname === '/' + (f === 'index.html' ? '' : f));
        assert.ok(q, `${f} was not asked for`);
        assert.equal(q.status, 200, `${f}: ${q.status}`);
      }
      // Offline play is set up from what the page downloaded; then the second visit.
      await page.waitForFunction(async () => (await window.Ballworks.offline()).controlled, null,
        { timeout: 60000, what: 'the service worker' });

      net.clear();
      const again = await coldVisit(page, server.url);
      await page.waitForFunction(() => window.Ballworks.restMs, null, { timeout: 60000, what: 'the rest' });
      const second = net.list();
      const overNetwork = second.filter((q) => !q.cached);
      const bodies = overNetwork.filter((q) => q.status !== 304);
      const bodyBytes = bodies.reduce((a, q) => a + q.bytes, 0);
      console.log(`web: second visit: menu tappable ${Math.round(again)} ms; ${second.length} requests, ` +
        `${second.length - overNetwork.length} from the browser's caches, ${overNetwork.length - bodies.length} answered 304, ` +
        `${bodyBytes} bytes of body downloaded`);
      assert.deepEqual(bodies.map((q) => `${q.url} ${q.status}`), [], 'the second visit downloads nothing');
      assert.equal(bodyBytes, 0);
      assert.deepEqual(problems, []);
      console.log(`web: tappable goal ${GOAL_TAPPABLE_MS} ms: ${tappable <= GOAL_TAPPABLE_MS ? 'met' : 'not met'} ` +
        `(${Math.round(tappable)} ms)`);
    } finally {
      await browser.close();
    }

    // The baseline: the same cold visit in a browser of its own, unslowed.
    const plain = await launchChromium();
    let baseline;
    try {
      const page = await plain.newPage({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: TAPPABLE });
      baseline = await coldVisit(page, server.url);
    } finally {
      await plain.close();
    }
    const overLink = link.latency * 4 + menu / (link.downloadThroughput / 1000);
    const bound = Math.max(TAPPABLE_FLOOR_MS, TAPPABLE_MARGIN * (cpuSlowdown * baseline + overLink));
    console.log(`web: menu tappable in ${Math.round(baseline)} ms unslowed on this machine now; the bound for ` +
      `${cpuSlowdown}x over the link: ${TAPPABLE_MARGIN} x (${cpuSlowdown} x ${Math.round(baseline)} + ` +
      `${Math.round(overLink)} ms for the menu's share) = ${Math.round(bound)} ms (at least ${TAPPABLE_FLOOR_MS})`);
    assert.ok(tappable <= bound, `the menu took ${Math.round(tappable)} ms to be tappable, more than ` +
      `${Math.round(bound)} ms on this machine now`);
  });

test('while the rest is on its way the menu plays on, a scene change waits with a note, and goes once it is here',
  { timeout: 120000 }, async () => {
    const browser = await launchChromium();
    try {
      const page = await browser.newPage({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const problems = [];
      page.on('pageerror', (e) => problems.push(String(e)));
      // The rest cannot be had for now: the link drops it.
      await page.send('Network.setBlockedURLs', { urls: ['*/ballworks.choice.*', '*/ballworks.first.*', '*/ballworks.more.*', '*/ballworks.rest.*'] });
      await page.goto(server.url);
      await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
        { timeout: 60000, what: 'the first frame' });
      const state = () => page.evaluate(() => window.Ballworks.state());
      assert.ok((await state()).onTheirWay > 0, 'the rest is still on its way');
      const r = await page.evaluate(() => window.Ballworks.uiRect('PlayButton'));
      await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
      await page.waitForFunction(() => window.Ballworks.state().waiting === 'ball_choice', null,
        { timeout: 10000, what: 'the ball choice to wait' });
      await page.waitForSelector('#waiting', { timeout: 5000 });
      const held = await state();
      await page.waitForFunction((f) => window.Ballworks.state().frame >= f + 30, held.frame,
        { timeout: 10000, what: 'the menu playing on' });
      assert.equal((await state()).scene, 0, 'the menu is still there');

      // The link is back: the page tries again, and the ball choice follows.
      await page.send('Network.setBlockedURLs', { urls: [] });
      await page.waitForFunction(() => window.Ballworks.state().scene === 1, null, { timeout: 30000, what: 'the ball choice' });
      assert.equal((await state()).waiting, null);
      // The ball choice goes as soon as its own part is in; the later parts follow it in.
      await page.waitForFunction(() => window.Ballworks.state().onTheirWay === 0, null,
        { timeout: 30000, what: 'the rest of the content' });
      await page.waitForFunction(() => document.getElementById('waiting').hidden, null, { timeout: 5000, what: 'the note to go' });
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });

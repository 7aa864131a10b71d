// The browser game as an installed app: a valid manifest whose icons exist,
// a service worker that keeps the game, a reload with the network cut off that
// still starts the game and reaches the ball choice, and a new version that
// takes over on a later visit with the old one's cache gone.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync, rmSync, mkdtempSync, cpSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, site as builtSite, serveSite, launchChromium } from './harness.mjs';

const phone = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels

// A copy of the site of our own: the update test changes it.
let site, work;

before(() => {
  assert.ok(existsSync(join(builtSite, 'sw.js')), `no browser build with a service worker in ${builtSite}`);
  work = mkdtempSync(join(tmpdir(), 'bw-offline-'));
  site = join(work, 'site');
  cpSync(builtSite, site, { recursive: true });
});

after(() => { if (work) rmSync(work, { recursive: true, force: true }); });

async function openBrowser() {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  return { browser, page, problems };
}

// Loads the page and waits for the game's first frame.
async function visit(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
    { timeout: 60000, what: 'the first frame' });
}

// Waits until the page is controlled by a service worker of `version` (any when undefined).
function controlledBy(page, version) {
  return page.waitForFunction(async (v) => {
    const s = await window.Ballworks.offline();
    return s.controlled && (v === null || s.version === v) ? s.version : false;
  }, version === undefined ? null : version, { timeout: 60000, what: `a service worker of version ${version}` });
}

const versionOf = (dir) => /const VERSION = '([0-9a-f]+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
const cacheNames = (page) => page.evaluate(() => caches.keys());

async function tapButton(page, name) {
  const r = await page.evaluate((n) => window.Ballworks.uiRect(n), name);
  assert.ok(r, `${name} is not on screen`);
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}

test('the manifest is valid and its icons exist at their sizes', async () => {
  const server = await serveSite(site);
  const { browser, page } = await openBrowser();
  try {
    await visit(page, server.url);
    // Chromium's own reading of the manifest: no parse errors.
    const { url, errors, data } = await page.send('Page.getAppManifest');
    assert.ok(url.endsWith('/manifest.json'), `manifest link: ${url}`);
    assert.deepEqual(errors, [], 'manifest errors');
    const m = JSON.parse(data);
    assert.equal(m.name, 'Ballworks');
    assert.equal(m.display, 'fullscreen');
    assert.equal(m.orientation, 'landscape');
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/i);
    assert.ok(m.start_url, 'a start URL');
    const sizes = new Set(m.icons.map((i) => i.sizes));
    for (const s of ['192x192', '512x512']) assert.ok(sizes.has(s), `an icon of ${s}`);
    for (const icon of m.icons) {
      const png = readFileSync(join(site, icon.src));
      assert.equal(png.readUInt32BE(0), 0x89504e47, `${icon.src} is a PNG`);
      const [w, h] = icon.sizes.split('x').map(Number);
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], `${icon.src} is ${icon.sizes}`);
      const status = await page.evaluate(async (src) => (await fetch(src)).status, icon.src);
      assert.equal(status, 200, `${icon.src} is served`);
    }
    // The zoom of the page is not blocked (the game itself takes its own touches).
    const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test('after the first visit the game starts with the network cut off and reaches the ball choice', async () => {
  let server = await serveSite(site);
  const { browser, page, problems } = await openBrowser();
  try {
    await visit(page, server.url);
    const version = await controlledBy(page, versionOf(site));
    assert.deepEqual(await cacheNames(page), [`ballworks-${version}`]);

    // The network cut off: the server gone, and the browser offline.
    await server.stop();
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions',
      { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await visit(page, server.url);
    await tapButton(page, 'PlayButton');
    await page.waitForFunction(() => window.Ballworks.state().scene === 1, null,
      { timeout: 30000, what: 'the ball choice' });
    assert.deepEqual(problems, []);
    server = null;
  } finally {
    await browser.close();
    if (server) await server.stop();
  }
});

test('a new version takes over on a later visit and the old cache goes', async () => {
  const server = await serveSite(site);
  const { browser, page } = await openBrowser();
  try {
    await visit(page, server.url);
    const first = await controlledBy(page, versionOf(site));

    // A new build of the game: a changed page, and the worker written for it.
    appendFileSync(join(site, 'index.html'), '\n<!-- a new version -->\n');
    rmSync(join(site, 'index.html.gz'), { force: true });
    execFileSync('python3', [join(root, 'tools', 'web_offline.py'), site, join(root, 'web', 'sw.js.in')]);
    const second = versionOf(site);
    assert.notEqual(second, first);

    // The next visit finds it and installs it beside the running version; the
    // visit after hands over to it before the game loads (the browser now and
    // then holds a waiting version back a while: then a later visit does).
    await visit(page, server.url);
    await page.waitForFunction(async (v) => {
      const reg = await navigator.serviceWorker.getRegistration();
      return (await window.Ballworks.offline()).version === v || (reg && reg.waiting !== null);
    }, second, { timeout: 60000, what: 'the new version installed' });
    let visits = 0;
    for (;;) {
      visits++;
      await visit(page, server.url);
      const now = await page.evaluate(async () => (await window.Ballworks.offline()).version);
      if (now === second || visits === 5) break;
    }
    console.log(`web: the new version took over on visit ${visits} after it installed`);
    await controlledBy(page, second);
    await page.waitForFunction(async (v) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === `ballworks-${v}`;
    }, second, { timeout: 30000, what: 'only the new version\'s cache' });
    assert.ok(await page.evaluate(() => window.Ballworks.state().ready));
  } finally {
    await browser.close();
    await server.stop();
  }
});

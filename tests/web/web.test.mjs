// Plays the browser build in headless Chromium on a phone-sized touch screen:
// the main menu, the ball choice, into the first level, with real taps.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default
// /usr/bin/chromium), BW_WEB_SHOTS (where the screenshots go; default build-web/web-test).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import { site, serveBuild, launchChromium, AUDIO_REFUSED } from './harness.mjs';

const shots = resolve(process.env.BW_WEB_SHOTS || join(site, '..', 'web-test'));
const phone = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels

// Waits (on the game's own clock, polled) until `predicate(state)` holds.
async function waitForState(page, predicate, what, timeout = 30000) {
  const start = Date.now();
  let state;
  while (Date.now() - start < timeout) {
    state = await page.evaluate(() => window.Ballworks.state());
    if (predicate(state)) return state;
    await page.waitForTimeout(50);
  }
  assert.fail(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
}

// Waits until the game has run `frames` more frames.
async function waitFrames(page, frames) {
  const from = (await page.evaluate(() => window.Ballworks.state())).frame;
  return waitForState(page, (s) => s.frame >= from + frames, `${frames} frames`);
}

async function tapButton(page, name) {
  const r = await page.evaluate((n) => window.Ballworks.uiRect(n), name);
  assert.ok(r, `${name} is not on screen`);
  const x = r.x + r.w / 2, y = r.y + r.h / 2;
  assert.ok(x > 0 && x < phone.width && y > 0 && y < phone.height, `${name} at ${x},${y} is off screen`);
  await page.touchscreen.tap(x, y);
  return r;
}

// Decodes an 8-bit PNG (grey, grey+alpha, RGB, RGBA, or a palette with its
// transparency, as the game's own pictures are) to RGBA.
function decodePng(buf) {
  assert.equal(buf.readUInt32BE(0), 0x89504e47, 'not a PNG');
  let pos = 8, width = 0, height = 0, depth = 0, type = 0;
  const idat = [];
  let palette = null, alphas = null;
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); depth = data[8]; type = data[9]; }
    if (kind === 'PLTE') palette = data;
    if (kind === 'tRNS') alphas = data;
    if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  assert.ok(depth === 8 && channels && (type !== 3 || palette), `unsupported PNG (depth ${depth}, type ${type})`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      const s = x * channels, d = (y * width + x) * 4;
      if (type === 3) {
        const k = line[s];
        out[d] = palette[k * 3]; out[d + 1] = palette[k * 3 + 1]; out[d + 2] = palette[k * 3 + 2];
        out[d + 3] = alphas && k < alphas.length ? alphas[k] : 255;
        continue;
      }
      const grey = channels < 3;
      out[d] = line[s]; out[d + 1] = line[grey ? s : s + 1]; out[d + 2] = line[grey ? s : s + 2];
      out[d + 3] = channels === 4 ? line[s + 3] : channels === 2 ? line[s + 1] : 255;
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

// Colour statistics of a PNG: how many distinct colours it has, and the mean
// colour of the opaque pixels of each region (fractions of the image).
function analyse(png, regions) {
  const { width, height, pixels } = decodePng(png);
  const colours = new Set();
  for (let i = 0; i < pixels.length; i += 4 * 7) {
    colours.add((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3));
  }
  const means = regions.map(([rx, ry, rw, rh]) => {
    const x0 = Math.round(rx * width), y0 = Math.round(ry * height);
    const x1 = Math.max(x0 + 1, Math.round((rx + rw) * width)), y1 = Math.max(y0 + 1, Math.round((ry + rh) * height));
    let r = 0, g = 0, b = 0, n = 0;
    for (let y = y0; y < Math.min(y1, height); y++) {
      for (let x = x0; x < Math.min(x1, width); x++) {
        const i = (y * width + x) * 4;
        if (pixels[i + 3] < 200) continue;  // transparent parts of a sprite do not count
        r += pixels[i]; g += pixels[i + 1]; b += pixels[i + 2]; n++;
      }
    }
    return n ? [r / n, g / n, b / n] : null;
  });
  return { width, height, colours: colours.size, means };
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

let server;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await serveBuild();
});

after(() => { if (server) server.stop(); });

// Opens the game in a fresh browser and resolves once the game's first frame
// has run. The caller closes it with `close()`.
async function open(contextOptions) {
  const browser = await launchChromium();
  const close = () => browser.close();
  try {
    const page = await browser.newPage(contextOptions);
    const problems = [];
    const responses = {};
    page.on('pageerror', (e) => problems.push(String(e)));
    // The game's own warnings too: a picture the browser could not make ready, say.
    // And the browser refusing to start the sound (a context made before any gesture).
    page.on('console', (m) => {
      if (m.type === 'error' || m.text.startsWith('ballworks:') || AUDIO_REFUSED.test(m.text)) problems.push(m.text);
    });
    page.on('response', (r) => { responses[new URL(r.url).pathname] = r.headers; });
    await page.goto(server.url);
    await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null, { timeout: 60000 });
    return { page, problems, responses, close };
  } catch (e) {
    await close();
    throw e;
  }
}

const audioState = (page) =>
  page.evaluate(() => Module.bwAudio && Module.bwAudio.context.state);

// The build's table from plain file names to hashed ones (index.html hands it to the page).
function hashedNames() {
  const m = /data-files="([^"]*)"/.exec(readFileSync(join(site, 'index.html'), 'utf8'));
  assert.ok(m, 'index.html hands the page no table of files');
  return JSON.parse(m[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&'));
}

// The download's size and speed are the load test's (load.test.mjs).
test('the game is served compressed; quitting leaves a way back', async () => {
  const names = hashedNames();
  const { page, responses, close } = await open({ viewport: { width: 640, height: 360 } });
  try {
    assert.equal(responses['/' + names['ballworks.wasm']]['content-type'], 'application/wasm');
    for (const f of ['ballworks.wasm', 'ballworks.js', 'ballworks.data', 'ballworks.data.js']) {
      assert.ok(responses['/' + names[f]], `${f} (${names[f]}) was not asked for`);
      assert.equal(responses['/' + names[f]]['content-encoding'], 'gzip', `${f} is not sent gzipped`);
    }
    // Holding Back (Escape) on the main menu quits the game: the page says so and offers a new start.
    await page.keyboard.down('Escape');
    await waitForState(page, (s) => s.quit, 'the game to quit');
    await page.waitForSelector('#loading.ended', { timeout: 5000 });
    assert.match(await page.textContent('#loading-note'), /Tap to play again/);
  } finally {
    await close();
  }
});

// The address is the game's command line: a colour it does not have is said
// on the page, and no game starts in the wrong one.
test('an address asking for a colour the game has not is said on the page', async () => {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 640, height: 360 } });
    await page.goto(`${server.url}?colour=blue`);
    await page.waitForSelector('#loading.failed', { timeout: 10000 });
    assert.match(await page.textContent('#loading-note'), /colour .blue.: the colours are R, G, W and WR/);
    assert.equal(await page.evaluate(() => !!(window.Module && Module.calledRun)), false, 'the game started');
  } finally {
    await browser.close();
  }
});

test('the mouse is the pointer on a desktop', async () => {
  const { page, problems, close } = await open({ viewport: { width: 1280, height: 720 } });
  try {
    let state = await page.evaluate(() => window.Ballworks.state());
    assert.deepEqual(state.screen, [1280, 720]);
    const r = await page.evaluate(() => window.Ballworks.uiRect('PlayButton'));
    assert.ok(r, 'PlayButton is on the main menu');
    await page.mouse.click(r.x + r.w / 2, r.y + r.h / 2);
    state = await waitForState(page, (s) => s.scene === 1, 'the ball choice');
    assert.deepEqual(problems, [], 'no errors on the page');
  } finally {
    await close();
  }
});

test('the browser build plays on a phone: menu, ball choice, first level', { timeout: 180000 }, async () => {
  // Load: the loading screen goes with the game's first frame.
  const { page, problems, close } = await open({
    viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  });
  try {
    const firstFrameMs = await page.evaluate(() => window.Ballworks.firstFrameMs);
    console.log(`web: first interactive frame ${Math.round(firstFrameMs)} ms after the page started loading`);
    let state = await page.evaluate(() => window.Ballworks.state());
    assert.equal(state.scene, 0, 'the game starts at the main menu');
    assert.equal(state.sceneName, 'main_menu');
    // The game draws at the phone's pixel density over the whole page.
    assert.deepEqual(state.screen, [phone.width * 2, phone.height * 2]);
    assert.equal(state.globals.isMusic, true);

    // The menu as a player sees it: drawn, with the Play button where it belongs.
    await waitFrames(page, 30);
    const play = await page.evaluate(() => window.Ballworks.uiRect('PlayButton'));
    assert.ok(play, 'PlayButton is on the main menu');
    const menuShot = await page.screenshot({ path: join(shots, 'menu.png') });
    const sprite = readFileSync(join(site, '..', 'content', 'sprites', 'btn_play.png'));
    const inner = (r) => [(r.x + r.w * 0.3) / phone.width, (r.y + r.h * 0.3) / phone.height,
      r.w * 0.4 / phone.width, r.h * 0.4 / phone.height];
    const menu = analyse(menuShot, [inner(play), [0.01, 0.45, 0.04, 0.1]]);
    const art = analyse(sprite, [[0.3, 0.3, 0.4, 0.4]]);
    assert.ok(menu.colours > 20, `the menu looks blank (${menu.colours} colours)`);
    assert.ok(menu.means[0] && art.means[0], 'the Play button has solid colour');
    assert.ok(distance(menu.means[0], art.means[0]) < 48,
      `the Play button's colour ${menu.means[0].map(Math.round)} is not its art's ${art.means[0].map(Math.round)}`);
    assert.ok(distance(menu.means[0], menu.means[1]) > 30, 'the Play button stands out from the background');

    // A touch on Play: the ball choice, with sound running.
    await tapButton(page, 'PlayButton');
    state = await waitForState(page, (s) => s.scene === 1, 'the ball choice');
    assert.equal(state.sceneName, 'ball_choice');
    assert.equal(await audioState(page), 'running', 'sound runs after the first touch');

    // The ball choice: green, into the first level.
    await waitFrames(page, 10);
    await tapButton(page, 'BallG');
    state = await waitForState(page, (s) => s.scene === 2, 'the first level');
    assert.equal(state.globals.Bname, 'G', 'the chosen colour is green');
    const before = state.frame;
    state = await waitFrames(page, 30);
    assert.ok(state.frame >= before + 30 && !state.paused, 'the level runs');
    const levelShot = await page.screenshot({ path: join(shots, 'level.png') });
    const level = analyse(levelShot, [[0, 0, 1, 1]]);
    assert.ok(level.colours > 20, `the level looks blank (${level.colours} colours)`);

    // A hidden tab pauses the game and its sound; showing it again goes on.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    state = await page.evaluate(() => window.Ballworks.state());
    assert.equal(state.paused, true, 'paused while hidden');
    const hiddenAt = state.time;
    await page.waitForTimeout(300);
    state = await page.evaluate(() => window.Ballworks.state());
    assert.equal(state.time, hiddenAt, 'game time stands still while hidden');
    assert.equal(await audioState(page), 'suspended', 'no sound while hidden');
    await setHidden(false);
    state = await waitFrames(page, 5);
    assert.equal(state.paused, false);
    assert.ok(state.time > hiddenAt, 'game time goes on when shown again');
    assert.equal(await audioState(page), 'running', 'sound again when shown');

    assert.deepEqual(problems, [], 'no errors on the page');
    writeFileSync(join(shots, 'timing.json'), JSON.stringify({ firstFrameMs }) + '\n');
    console.log(`web: screenshots in ${shots}`);
  } finally {
    await close();
  }
});

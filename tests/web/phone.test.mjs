// The page as a phone expects it: held upright only the rotate message shows,
// with the game paused behind it, and it plays on when turned back; the session
// is recorded for "Report a problem" as a script the game replays.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { site, serveBuild, launchChromium } from './harness.mjs';

const sideways = { width: 844, height: 390 };
const upright = { width: 390, height: 844 };

let server, browser, page;

before(async () => {
  server = await serveBuild();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: sideways, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(server.url);
  await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
    { timeout: 60000, what: 'the first frame' });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const hold = (size) => page.send('Emulation.setDeviceMetricsOverride',
  { width: size.width, height: size.height, deviceScaleFactor: 2, mobile: true });
const state = () => page.evaluate(() => window.Ballworks.state());

test('held upright only the rotate message shows, the game paused behind it; turned back it plays on', async () => {
  await hold(upright);
  await page.waitForFunction(() => window.Ballworks.upright() && window.Ballworks.state().paused, null,
    { what: 'the rotate message with the game paused' });
  // The message covers the whole page: the game's buttons cannot be seen or hit.
  const cover = await page.evaluate(() => {
    const r = document.getElementById('rotate').getBoundingClientRect();
    const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return { w: r.width, h: r.height, iw: innerWidth, ih: innerHeight, onTop: document.getElementById('rotate').contains(hit) };
  });
  assert.deepEqual([cover.w, cover.h], [cover.iw, cover.ih]);
  assert.ok(cover.onTop, 'the rotate message is on top');
  const frame = (await state()).frame;
  await page.waitForTimeout(300);
  assert.equal((await state()).frame, frame, 'no frame runs while upright');

  await hold(sideways);
  await page.waitForFunction(() => !window.Ballworks.upright() && !window.Ballworks.state().paused, null,
    { what: 'the game back' });
  await page.waitForFunction((f) => window.Ballworks.state().frame > f + 5, frame, { what: 'frames again' });
});

// A notch that comes to a side as the phone turns changes the safe area, not
// the window's size: the canvas follows, and the game draws at its new size
// from the next animation frame on (never stretched).
test('the canvas and the game follow a change of the safe area that comes without a resize', async () => {
  for (const [left, right] of [[47, 0], [0, 47], [0, 0]]) {
    const width = sideways.width - left - right;
    // Counted in the page, an animation frame at a time: from the first frame
    // the canvas's box has its new size to the first the game's screen has it.
    const watching = page.evaluate((w) => new Promise((done) => {
      const c = document.getElementById('canvas');
      let boxAt = null, n = 0;
      const tick = () => {
        n++;
        const st = window.Ballworks.state();
        if (boxAt === null && c.getBoundingClientRect().width === w) boxAt = n;
        if (boxAt !== null && st.screen[0] === Math.floor(w * 2) && c.width === st.screen[0]) {
          done({ frames: n - boxAt, screen: st.screen, canvas: [c.width, c.height] });
          return;
        }
        if (n > 600) { done({ frames: null, screen: st.screen, canvas: [c.width, c.height] }); return; }
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    }), width);
    await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, left, bottom: 0, right } });
    const seen = await watching;
    assert.ok(seen.frames !== null, `the game kept drawing ${seen.screen} for a canvas ${width} CSS pixels wide`);
    assert.deepEqual(seen.canvas, [width * 2, sideways.height * 2]);
    assert.ok(seen.frames <= 1, `the game took ${seen.frames} frames to follow the safe area ${left}/${right}`);
  }
});

test('the screen is kept awake while the game asks for it, and the first tap asks for full screen', async (t) => {
  assert.equal((await state()).keepAwake, true, 'the main menu asks for the screen to stay on');
  const hasWakeLock = await page.evaluate(() => 'wakeLock' in navigator);
  if (hasWakeLock) {
    await page.waitForFunction(() => window.Ballworks.awake(), null, { timeout: 10000, what: 'the wake lock' });
  } else {
    t.diagnostic('this browser has no Screen Wake Lock API');
  }
  // A tap on the menu's background, clear of its buttons.
  await page.touchscreen.tap(20, 195);
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000, what: 'full screen' });
});

test('the session is recorded as a script with its end line, for Report a problem', async () => {
  const text = await page.evaluate(() => window.Ballworks.recording());
  const lines = text.trimEnd().split('\n');
  assert.match(lines[0], /^# ballworks recording 1$/);
  assert.match(lines[1], /^# options --window \d+x\d+/);
  // No frame runs while upright, so the pause leaves nothing to replay.
  assert.ok(lines.some((l) => /^steps? /.test(l)), 'frames are recorded');
  assert.match(lines.at(-1), /^end \d+ [0-9a-f]{16}$/);
  assert.equal(lines.at(-2), 'dump');
});

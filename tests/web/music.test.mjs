// The main menu's music in the browser, on a phone with the CPU slowed 4x:
// after the first touch (browsers let sound run only after a gesture) it is
// heard, though the browser decodes it in the background while the menu plays.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { site, serveBuild, launchChromium } from './harness.mjs';

let server;

before(async () => {
  server = await serveBuild();
});

after(() => {
  if (server) server.stop();
});

// Installed before the page's own scripts: every buffer the game mixes is
// measured after the game has filled it (its loudest sample, and when).
const LISTEN = `(() => {
  const heard = window.bwHeard = { buffers: 0, loudFrom: null, peak: 0 };
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    Object.defineProperty(node, 'onaudioprocess', {
      configurable: true,
      set(fill) {
        node.addEventListener('audioprocess', (e) => {
          fill.call(node, e);
          let peak = 0;
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
            const d = e.outputBuffer.getChannelData(c);
            for (let i = 0; i < d.length; i++) peak = Math.max(peak, Math.abs(d[i]));
          }
          heard.buffers++;
          heard.peak = Math.max(heard.peak, peak);
          if (peak > 0.01 && heard.loudFrom === null) heard.loudFrom = heard.buffers;
        });
      },
    });
    return node;
  };
})();`;

test('the menu music is heard after the first touch', { timeout: 120000 }, async () => {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: LISTEN });
    await page.goto(server.url, { timeout: 60000 });
    await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
      { timeout: 60000, what: 'the first frame' });
    assert.equal((await page.evaluate(() => window.Ballworks.state())).globals.isMusic, true);
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: 10000, what: 'the sound device' });

    // A touch on an empty corner of the menu lets sound run.
    await page.touchscreen.tap(20, 370);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 10000, what: 'sound running' });
    const heard = await page.waitForFunction(() => window.bwHeard.loudFrom !== null && window.bwHeard, null,
      { timeout: 30000, what: 'the music' });
    // And it goes on.
    await page.waitForFunction((n) => window.bwHeard.buffers >= n + 20, heard.loudFrom, { timeout: 30000, what: 'more music' });
    const later = await page.evaluate(() => window.bwHeard);
    assert.ok(later.peak > 0.05, `the music is too quiet to be it (peak ${later.peak})`);
    assert.equal((await page.evaluate(() => window.Ballworks.state())).scene, 0, 'the touch left the menu alone');
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

// The main menu's music in the browser, on a phone with the CPU slowed 4x:
// after the first touch (browsers let sound run only after a gesture) it is
// heard, though the browser decodes it in the background while the menu plays.
// It is listened to where it leaves the page: at the speaker.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveBuild, launchChromium, AUDIO_REFUSED } from './harness.mjs';

let server;

before(async () => {
  server = await serveBuild();
});

after(() => {
  if (server) server.stop();
});

// Installed before the page's own scripts: whatever the game connects to the
// speaker is also fed to an analyser, read every 20 ms (its loudest sample,
// and from which reading on it is loud).
const LISTEN = `(() => {
  const heard = window.bwHeard = { readings: 0, loudFrom: null, peak: 0 };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const out = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const ctx = this.context;
      const ear = ctx.createAnalyser();
      ear.fftSize = 2048;
      connect.call(this, ear);
      const samples = new Float32Array(ear.fftSize);
      setInterval(() => {
        if (ctx.state !== 'running') return;
        ear.getFloatTimeDomainData(samples);
        let peak = 0;
        for (let i = 0; i < samples.length; i++) peak = Math.max(peak, Math.abs(samples[i]));
        heard.readings++;
        heard.peak = Math.max(heard.peak, peak);
        if (peak > 0.01 && heard.loudFrom === null) heard.loudFrom = heard.readings;
      }, 20);
    }
    return out;
  };
})();`;

// The first touch, on an empty corner of the screen, either on the menu or
// while the game is still loading (before the game has opened its sound): either
// lets the sound run, with no second touch.
for (const when of ['on the menu', 'while loading']) {
  test(`the menu music is heard after a first touch ${when}`, { timeout: 120000 }, async () => {
    const browser = await launchChromium();
    try {
      const page = await browser.newPage({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const problems = [];
      page.on('pageerror', (e) => problems.push(String(e)));
      page.on('console', (m) => { if (AUDIO_REFUSED.test(m.text)) problems.push(m.text); });
      await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: LISTEN });
      await page.goto(server.url, { timeout: 60000 });
      if (when === 'while loading') {
        await page.waitForFunction(() => document.readyState !== 'loading' && !(window.Ballworks && window.Ballworks.firstFrameMs !== null),
          null, { timeout: 60000, what: 'the loading screen' });
        await page.touchscreen.tap(20, 370);
        // The touch came before the game opened its sound: the page made the context, in the gesture.
        assert.ok(await page.evaluate(() => !!(window.Module && Module.bwAudio)), 'the touch made no sound context');
      }
      await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
        { timeout: 60000, what: 'the first frame' });
      assert.equal((await page.evaluate(() => window.Ballworks.state())).globals.isMusic, true);
      if (when === 'on the menu') {
        // No sound context before a gesture (the browser would refuse it its
        // start, with a warning), though the game has run frames.
        await page.waitForFunction(() => window.Ballworks.state().frame >= 10, null, { timeout: 10000, what: 'frames' });
        assert.equal(await page.evaluate(() => !!Module.bwAudio), false, 'a sound context was made before any gesture');
        await page.touchscreen.tap(20, 370);
      }
      await page.waitForFunction(() => Module.bwAudio && Module.bwAudio.context && Module.bwAudio.bus, null,
        { timeout: 10000, what: 'the sound' });
      await page.waitForFunction(() => Module.bwAudio.context.state === 'running', null, { timeout: 10000, what: 'sound running' });
      // At the clips' own rate, whoever made the context: no clip is resampled on its own.
      assert.equal(await page.evaluate(() => Module.bwAudio.context.sampleRate), 44100);
      const heard = await page.waitForFunction(() => window.bwHeard.loudFrom !== null && window.bwHeard, null,
        { timeout: 30000, what: 'the music' });
      // And it goes on.
      await page.waitForFunction((n) => window.bwHeard.readings >= n + 50, heard.loudFrom, { timeout: 30000, what: 'more music' });
      const later = await page.evaluate(() => window.bwHeard);
      assert.ok(later.peak > 0.05, `the music is too quiet to be it (peak ${later.peak})`);
      assert.equal((await page.evaluate(() => window.Ballworks.state())).scene, 0, 'the touch left the menu alone');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
}

// The game's sound bus on its way to the speaker: a sound alone passes at its
// own level, and a sum at full scale or four times over it comes out held under
// the ceiling (-1.5 dBFS, so -1 dBTP between samples), not clipped. Probed with a steady tone fed into the bus
// with the music switched off.
test('the sound bus keeps a sound at its level and holds a loud sum under the ceiling', { timeout: 120000 }, async () => {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: LISTEN });
    await page.goto(server.url, { timeout: 60000 });
    await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
      { timeout: 60000, what: 'the first frame' });
    const r = await page.evaluate(() => window.Ballworks.uiRect('MusicButton'));
    assert.ok(r, 'MusicButton is on the main menu');
    // The tap is the first gesture: it makes the sound context too.
    await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
    await page.waitForFunction(() => Module.bwAudio && Module.bwAudio.bus, null, { timeout: 10000, what: 'the sound' });
    await page.waitForFunction(() => !window.Ballworks.state().globals.isMusic && Module.bwAudio.context.state === 'running',
      null, { timeout: 10000, what: 'the music off, the sound running' });
    await page.waitForTimeout(500);  // the music's fade
    const peakOf = (amplitude) => page.evaluate(async (a) => {
      const audio = Module.bwAudio, ctx = audio.context;
      const tone = ctx.createOscillator();
      const level = ctx.createGain();
      level.gain.value = a;
      tone.connect(level);
      level.connect(audio.bus);  // where every voice of the game goes
      tone.start();
      await new Promise((done) => setTimeout(done, 400));  // past the limiter's attack
      window.bwHeard.peak = 0;
      await new Promise((done) => setTimeout(done, 400));
      const peak = window.bwHeard.peak;
      tone.stop();
      level.disconnect();
      await new Promise((done) => setTimeout(done, 300));  // the limiter's release
      return peak;
    }, amplitude);
    for (const [amplitude, low, high] of [[0.5, 0.48, 0.52], [1, 0.74, 0.8], [4, 0.79, 0.85]]) {  // the ceiling: 0.84
      const peak = await peakOf(amplitude);
      console.log(`web: a tone at ${amplitude} comes out at ${peak.toFixed(3)}`);
      assert.ok(peak >= low && peak <= high, `a tone at ${amplitude} came out at ${peak.toFixed(3)} (expected ${low} to ${high})`);
    }
  } finally {
    await browser.close();
  }
});

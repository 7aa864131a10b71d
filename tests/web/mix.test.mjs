// The browser's mix, measured as the window's is: the game plays itself (its
// attract mode) through every level while a tap on the sound's last stage (the
// limiter's guard, on its way to the speaker) measures what the speaker is given, on
// the audio thread's own clock: loudness by BS.1770 (K-weighted, 400 ms blocks
// gated at -70 LUFS and 10 LU under their mean), each level's and the whole
// run's, the true peak (4x oversampled), how far left and right differ, and
// the rate the sound runs at (the clips' own 44.1 kHz, so no clip is
// resampled on its own).
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveBuild, launchChromium, startAttract } from './harness.mjs';

const phone = { width: 844, height: 390 };

// Installed before the page's own scripts.
function tap() {
  const mix = { rate: 0, scene: -1, segments: [], peak: 0, truePeak: 0, side: 0, both: 0, frames: 0 };
  window.bwMix = mix;
  setInterval(() => {
    try { mix.scene = window.Ballworks.state().scene; } catch (e) { /* not up yet */ }
  }, 250);
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const r = connect.call(this, target, ...rest);
    if (!mix.rate && this instanceof WaveShaperNode && target === this.context.destination) listen(this);
    return r;
  };
  function biquads(rate) {
    // The K weighting's two stages at this rate.
    let k = Math.tan(Math.PI * 1681.974450955533 / rate), q = 0.7071752369554196;
    const vh = Math.pow(10, 3.999843853973347 / 20), vb = Math.pow(vh, 0.4996667741545416);
    let a0 = 1 + k / q + k * k;
    const shelf = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
      2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0];
    k = Math.tan(Math.PI * 38.13547087602444 / rate); q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    const pass = [1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0];
    return [shelf, pass];
  }
  function listen(node) {
    const ctx = node.context;
    mix.rate = ctx.sampleRate;
    const [shelf, pass] = biquads(ctx.sampleRate);
    const state = [[0, 0, 0, 0], [0, 0, 0, 0]];
    const run = (c, b, z, x) => {
      const y = b[0] * x + state[c][z];
      state[c][z] = b[1] * x - b[3] * y + state[c][z + 1];
      state[c][z + 1] = b[2] * x - b[4] * y;
      return y;
    };
    // 4x oversampling for the true peak: a windowed sinc, 12 taps either side.
    const taps = 12, phases = [];
    for (let p = 1; p < 4; ++p) {
      const h = [];
      for (let i = 0; i < 2 * taps; ++i) {
        const t = i - taps + 1 - p / 4;
        h.push((t === 0 ? 1 : Math.sin(Math.PI * t) / (Math.PI * t)) * (0.5 + 0.5 * Math.cos(Math.PI * t / taps)));
      }
      phases.push(h);
    }
    const history = [new Float32Array(2 * taps), new Float32Array(2 * taps)];
    let at = 0, power = 0, filled = 0;
    const hop = Math.round(ctx.sampleRate / 10);
    const probe = ctx.createScriptProcessor(4096, 2, 2);
    probe.onaudioprocess = (e) => {
      const input = e.inputBuffer;
      const l = input.getChannelData(0), r = input.numberOfChannels > 1 ? input.getChannelData(1) : l;
      for (let i = 0; i < l.length; ++i) {
        const x = [l[i], r[i]];
        for (let c = 0; c < 2; ++c) {
          const y = run(c, pass, 2, run(c, shelf, 0, x[c]));
          power += y * y;
          mix.peak = Math.max(mix.peak, Math.abs(x[c]));
          const hs = history[c];
          hs.copyWithin(1, 0);
          hs[0] = x[c];
          for (const h of phases) {
            let v = 0;
            for (let j = 0; j < h.length; ++j) v += h[j] * hs[j];
            mix.truePeak = Math.max(mix.truePeak, Math.abs(v));
          }
        }
        mix.side += (x[0] - x[1]) ** 2;
        mix.both += (x[0] + x[1]) ** 2;
        if (++filled === hop) {
          mix.segments.push([power, mix.scene]);
          power = 0;
          filled = 0;
        }
        ++at;
      }
      mix.frames = at;
    };
    node.connect(probe);
    probe.connect(ctx.destination);  // a script node runs only when it goes somewhere (it gives out silence)
  }
  const lufs = (meanSquare) => meanSquare > 0 ? -0.691 + 10 * Math.log10(meanSquare) : -200;
  const gated = (blocks) => {
    const mean = (gate) => {
      const kept = blocks.filter((b) => b > gate);
      return kept.length ? lufs(kept.reduce((s, b) => s + 10 ** ((b + 0.691) / 10), 0) / kept.length) : -200;
    };
    const ungated = mean(-70);
    return ungated <= -200 ? -200 : mean(ungated - 10);
  };
  mix.report = () => {
    const hop = Math.round(mix.rate / 10), s = mix.segments;
    const blocks = [], byScene = {};
    for (let i = 0; i + 4 <= s.length; ++i) {
      const b = lufs((s[i][0] + s[i + 1][0] + s[i + 2][0] + s[i + 3][0]) / (4 * hop));
      blocks.push(b);
      const scene = s[i][1];
      if (scene === s[i + 3][1]) (byScene[scene] ||= []).push(b);
    }
    const scenes = {};
    for (const [name, b] of Object.entries(byScene)) scenes[name] = gated(b);
    return {
      rate: mix.rate,
      seconds: mix.frames / mix.rate,
      integrated: gated(blocks),
      scenes,
      truePeak: 20 * Math.log10(mix.truePeak || 1e-10),
      samplePeak: 20 * Math.log10(mix.peak || 1e-10),
      sideDb: mix.side > 0 ? 10 * Math.log10(mix.both / mix.side) : 999,
    };
  };
}

let server, browser, page;

before(async () => {
  server = await serveBuild();
  browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
  page = await browser.newPage({ viewport: phone, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(${tap.toString()})();` });
  await startAttract(page, server.url);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('the browser plays the mix at the clips\' rate, as loud as the window\'s, in stereo', { timeout: 600000 }, async () => {
  await page.waitForFunction(() => window.bwMix.rate > 0, null, { timeout: 60000, what: 'the sound' });
  // Every level once (the scenes after the main menu and the ball choice): the
  // attract mode comes back to the main menu after the last.
  const deadline = Date.now() + 480000;
  const seen = new Set();
  for (;;) {
    await page.waitForTimeout(500);
    const scene = await page.evaluate(() => window.Ballworks.state().scene);
    if (scene >= 2) seen.add(scene);
    if (seen.size > 0 && scene === 0) break;
    assert.ok(Date.now() < deadline, `the attract mode reached only scenes ${[...seen].join(', ')}`);
  }
  const r = await page.evaluate(() => window.bwMix.report());
  const levels = [...seen].sort((a, b) => a - b);
  const heard = levels.filter((n) => n in r.scenes).map((n) => r.scenes[n]);
  for (const n of levels) console.log(`web: mix: scene ${n} ${(r.scenes[n] ?? NaN).toFixed(1)} LUFS`);
  console.log(`web: mix at ${r.rate} Hz over ${r.seconds.toFixed(1)} s: ${r.integrated.toFixed(1)} LUFS integrated, ` +
    `levels ${Math.min(...heard).toFixed(1)} to ${Math.max(...heard).toFixed(1)} LUFS, true peak ${r.truePeak.toFixed(2)} dBTP, ` +
    `sample peak ${r.samplePeak.toFixed(2)} dBFS, left minus right ${r.sideDb.toFixed(1)} dB under left plus right`);
  assert.equal(r.rate, 44100, 'the sound runs at the clips\' rate');
  assert.ok(Math.abs(r.integrated + 16) <= 1, `integrated loudness ${r.integrated.toFixed(1)} LUFS (-16 within 1 LU)`);
  assert.ok(Math.max(...heard) - Math.min(...heard) <= 2, 'every level within 2 LU of the others');
  assert.ok(r.truePeak <= -1, `true peak ${r.truePeak.toFixed(2)} dBTP (at most -1)`);
  assert.ok(r.sideDb < 60, 'left and right differ: the effects are placed');
});

// The whole game in the browser in the white and the white-and-red colours:
// the game plays itself (its attract mode, started by the address's
// ?colour=W) from the main menu through the car level on a phone-sized touch
// screen. Most pictures in those colours come in the download as their
// palettes only and are put together when the rest of the content arrives;
// the run must reach the end with nothing in the console but the game's own
// notes, and every file on its way must have arrived.
// Screenshots of levels 1, 4 and 7 and the car level go to BW_WEB_SHOTS.
//
// Environment: BW_WEB_SITE (default build-web/site), CHROMIUM (default
// /usr/bin/chromium), BW_WEB_SHOTS (default build-web/web-test).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { site, serveBuild, launchChromium } from './harness.mjs';

const shots = resolve(process.env.BW_WEB_SHOTS || join(site, '..', 'web-test'));
const phone = { width: 844, height: 390 };
const shotScenes = { level1: 'level1', level4: 'level4', level7: 'level7', car: 'car' };

let server;
const browsers = [];

before(async () => {
  server = await serveBuild();
  mkdirSync(shots, { recursive: true });
});

after(async () => {
  for (const b of browsers) await b.close();
  if (server) server.stop();
});

// The two colours play side by side, each in a browser of its own (a tab in
// the background would get few animation frames).
describe('colours', { concurrency: true }, () => {
  for (const colour of ['W', 'WR']) {
    test(`the game plays through in the browser in colour ${colour}, with no error in the console`,
      { timeout: 600000 }, async () => {
        const browser = await launchChromium();
        browsers.push(browser);
        const page = await browser.newPage({ viewport: phone, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        const problems = [];
        const finished = [];
        page.on('pageerror', (text) => problems.push(`page error: ${text}`));
        page.on('console', ({ type, text }) => {
          const m = /^level (\d+) \((\w+)\) finished/.exec(text);
          if (m) finished.push(m[2]);
          else if (type === 'error' || type === 'warning' || type === 'assert') problems.push(`${type}: ${text}`);
        });
        // The address starts the attract mode in the colour given.
        await page.goto(`${server.url}?colour=${colour}`);
        await page.waitForFunction(() => window.Ballworks && window.Ballworks.firstFrameMs !== null, null,
          { timeout: 60000, what: 'the first frame' });

        // Each scene, polled, until the car level (the last) has finished; a
        // screenshot of the levels that show the colour, a moment before each ends.
        const deadline = Date.now() + 480000;
        let state = null, scene = null, sceneSince = 0;
        const taken = new Set();
        while (!finished.includes('car') && Date.now() < deadline) {
          await page.waitForTimeout(200);
          state = await page.evaluate(() => window.Ballworks.state());
          if (!state.ready) continue;
          if (state.sceneName !== scene) {
            scene = state.sceneName;
            sceneSince = state.time;
          }
          const name = shotScenes[scene];
          if (name && !taken.has(name) && finished.includes(scene)) {
            taken.add(name);
            await page.screenshot({ path: join(shots, `${name}_${colour}.png`) });
          }
        }
        assert.ok(finished.includes('car'), `the game did not reach its end; finished ${finished.join(', ')}; ` +
          `in ${scene} for ${state ? (state.time - sceneSince).toFixed(1) : '?'} s`);
        assert.deepEqual(finished.slice(0, 8), ['level1', 'level2', 'level3', 'level4', 'level5', 'level6', 'level7', 'car']);
        assert.equal(state.globals.Btype, colour, 'the colour chosen');
        assert.equal(state.onTheirWay, 0, 'every file of the rest has arrived');
        assert.deepEqual(problems, []);
        console.log(`web: ${colour}: played through to the car level; screenshots in ${shots}`);
      });
  }
});

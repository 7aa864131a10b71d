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
// where stop() resolves once the server has gone.
export async function serveSite(dir, { port = 0, quiet = false } = {}) {
  const work = mkdtempSync(join(tmpdir(), 'bw-serve-port-'));
  const portFile = join(work, 'port');
  const server = spawn('python3', [join(root, 'scripts', 'web', 'serve.py'), dir,
    '--host', '127.0.0.1', '--port', String(port), '--port-file', portFile],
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

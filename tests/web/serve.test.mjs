// The browser build's server (scripts/web/serve.py): files with a hash in their
// name are kept for good, the icons and the manifest an hour, the rest is
// revalidated and answered 304 while unchanged, gzip copies go to browsers
// that take them, and nothing outside the site folder is ever served,
// whatever the request path.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, rmSync, symlinkSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serveSite } from './harness.mjs';

const SECRET = 'not for the web';
let work, server, port;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'bw-serve-'));
  const site = join(work, 'site');
  mkdirSync(site);
  writeFileSync(join(work, 'secret.json'), SECRET);
  const page = '<!doctype html><title>Ballworks</title>';
  writeFileSync(join(site, 'index.html'), page);
  writeFileSync(join(site, 'index.html.gz'), gzipSync(page));
  writeFileSync(join(site, 'ballworks.0123456789.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(site, 'manifest.json'), '{"name": "Ballworks"}');
  writeFileSync(join(site, 'icon-192.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  symlinkSync(join(work, 'secret.json'), join(site, 'link.json'));
  server = await serveSite(site, { quiet: true });
  port = server.port;
});

after(async () => {
  if (server) await server.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

// One request with the path sent exactly as given.
function get(path, headers = {}) {
  return new Promise((resolveGet, reject) => {
    const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolveGet({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('hashed files are kept for good, the rest asked after; unchanged files answer 304', async () => {
  const cases = [
    { path: '/', cache: 'no-cache' },
    { path: '/ballworks.0123456789.wasm', cache: 'public, max-age=31536000, immutable' },
    // Asked for several times in a visit (the tab, installing, offline play): kept a while.
    { path: '/manifest.json', cache: 'public, max-age=3600' },
    { path: '/icon-192.png', cache: 'public, max-age=3600' },
  ];
  for (const c of cases) {
    const first = await get(c.path);
    assert.equal(first.status, 200, c.path);
    assert.equal(first.headers['cache-control'], c.cache, c.path);
    const tag = first.headers.etag;
    assert.match(tag, /^"[0-9a-f]+"$/, c.path);
    for (const sent of [tag, `W/${tag}`, `"other", ${tag}`, '*']) {
      const again = await get(c.path, { 'If-None-Match': sent });
      assert.equal(again.status, 304, `${c.path} with ${sent}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, tag);
      assert.equal(again.headers['cache-control'], c.cache);
    }
    assert.equal((await get(c.path, { 'If-None-Match': '"other"' })).status, 200, c.path);
  }
});

test('the server speaks HTTP/1.1, whose ETags browsers take as validators', async () => {
  const r = await new Promise((done, reject) => {
    request({ host: '127.0.0.1', port, path: '/' }, (res) => { res.resume(); res.on('end', () => done(res)); })
      .on('error', reject).end();
  });
  assert.equal(r.httpVersion, '1.1');
});

test('the gzip copy goes to browsers that take it, under its own ETag', async () => {
  const plain = await get('/index.html');
  const packed = await get('/index.html', { 'Accept-Encoding': 'gzip, deflate' });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.notEqual(packed.headers.etag, plain.headers.etag);
  assert.equal(packed.headers.vary, 'Accept-Encoding');
  assert.equal((await get('/index.html', { 'Accept-Encoding': 'gzip', 'If-None-Match': plain.headers.etag })).status, 200);
});

test('nothing outside the site folder is served', async () => {
  const paths = ['/../secret.json', '/%2e%2e/secret.json', '/..%2fsecret.json', '/%2e%2e%2fsecret.json',
    '/./../secret.json', '/link.json', '//../secret.json', '/index.html.gz', '/..\\secret.json', '/nothing.json'];
  for (const path of paths) {
    for (const headers of [{}, { 'If-None-Match': '*' }]) {
      const r = await get(path, headers);
      assert.equal(r.status, 404, `${path}: ${r.status}`);
      assert.ok(!r.body.toString().includes(SECRET), `${path} gave the secret away`);
    }
  }
});

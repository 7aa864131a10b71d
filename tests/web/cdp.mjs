// A small driver for headless Chromium through its DevTools protocol, spoken
// over a pipe (--remote-debugging-pipe: no port, no WebSocket). It needs no npm
// package, so it runs on the Node that Debian 12 ships (18) and on any newer
// one, and it drives whatever Chromium Debian ships: the protocol commands used
// here (Target, Page, Runtime, Network, Emulation, Input) have been stable for
// years.
//
//   const browser = await launch({ executablePath, args });
//   const page = await browser.newPage({ viewport, deviceScaleFactor, isMobile, hasTouch, userAgent });
//   await page.goto(url); await page.evaluate(fn, arg); await page.touchscreen.tap(x, y); ...
//   await browser.close();
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What a test browser needs: no first-run screens, no background work that
// slows or throttles a page nobody looks at, no sound out of the speakers.
const DEFAULT_ARGS = [
  '--headless', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows', '--disable-renderer-backgrounding',
  '--disable-dev-shm-usage', '--password-store=basic', '--use-mock-keychain',
  '--mute-audio', '--hide-scrollbars',
];

// One protocol connection over Chromium's pipe: fd 3 carries commands to it,
// fd 4 replies and events back, each message JSON ended by a NUL byte.
class Connection {
  constructor(proc, describe) {
    this.proc = proc;
    this.describe = describe;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Map();  // "sessionId method" -> [fn]
    this.closed = null;
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const text = buffer.subarray(0, end).toString('utf8');
        buffer = buffer.subarray(end + 1);
        this.dispatch(JSON.parse(text));
      }
    });
    proc.stdio[3].on('error', () => {});  // a write after Chromium quit: reported by 'exit'
    proc.on('exit', (code, signal) => {
      this.closed = new Error(`Chromium exited (${signal || code})${this.describe()}`);
      for (const { reject } of this.pending.values()) reject(this.closed);
      this.pending.clear();
    });
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      clearTimeout(p.timer);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}${msg.error.data ? ` (${msg.error.data})` : ''}`));
      else p.resolve(msg.result);
      return;
    }
    for (const fn of this.listeners.get(`${msg.sessionId || ''} ${msg.method}`) || []) fn(msg.params);
  }

  send(method, params = {}, sessionId = undefined, timeout = 30000) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer from Chromium in ${timeout} ms`));
      }, timeout);
      this.pending.set(id, { resolve, reject, timer, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  on(sessionId, method, fn) {
    const key = `${sessionId || ''} ${method}`;
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(fn);
  }
}

// Starts Chromium; resolves to a browser once the protocol answers.
export async function launch({ executablePath = '/usr/bin/chromium', args = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'bw-chromium-'));
  const proc = spawn(executablePath,
    [...DEFAULT_ARGS, ...args, '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'],
    {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
      // What Chromium keeps outside its profile (crash reports, caches) goes in it too.
      env: { ...process.env, XDG_CONFIG_HOME: join(profile, 'config'), XDG_CACHE_HOME: join(profile, 'cache') },
    });
  // Chromium talks a lot on stderr; the end of it goes into errors.
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-3000); });
  const describe = () => (stderr.trim() ? `; its last words:\n${stderr.trim()}` : '');
  const spawned = new Promise((resolve, reject) => {
    proc.on('spawn', resolve);
    proc.on('error', (e) => reject(new Error(`cannot start ${executablePath}: ${e.message}`)));
  });
  await spawned;
  const conn = new Connection(proc, describe);
  const browser = new Browser(conn, proc, profile);
  try {
    await conn.send('Browser.getVersion', {}, undefined, 60000);
  } catch (e) {
    await browser.close();
    throw e;
  }
  return browser;
}

class Browser {
  constructor(conn, proc, profile) {
    this.conn = conn;
    this.proc = proc;
    this.profile = profile;
  }

  // A new tab with the device's screen: viewport {width, height} in CSS pixels,
  // deviceScaleFactor, isMobile, hasTouch, userAgent.
  async newPage({ viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1, isMobile = false,
    hasTouch = false, userAgent } = {}) {
    const { targetId } = await this.conn.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.conn.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.conn, sessionId, hasTouch);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: viewport.width, height: viewport.height, deviceScaleFactor, mobile: isMobile,
      screenWidth: viewport.width, screenHeight: viewport.height,
    });
    if (hasTouch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (userAgent) await page.send('Emulation.setUserAgentOverride', { userAgent });
    return page;
  }

  async close() {
    if (!this.conn.closed) {
      const exited = new Promise((r) => this.proc.once('exit', r));
      this.conn.send('Browser.close', {}, undefined, 5000).catch(() => {});
      const timer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(conn, sessionId, hasTouch) {
    this.conn = conn;
    this.sessionId = sessionId;
    this.hasTouch = hasTouch;
    this.touchscreen = {
      tap: async (x, y) => {
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
        await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      },
    };
    this.mouse = {
      click: async (x, y) => {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
        await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
      },
    };
    const keys = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40 };
    const key = (type, name) => {
      const code = keys[name];
      if (code === undefined) throw new Error(`keyboard: no key code for ${name}`);
      return this.send('Input.dispatchKeyEvent', { type, key: name, code: name, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
    };
    this.keyboard = {
      down: (name) => key('rawKeyDown', name),
      up: (name) => key('keyUp', name),
    };
  }

  send(method, params = {}, timeout = 30000) {
    return this.conn.send(method, params, this.sessionId, timeout);
  }

  // Events, with what a test wants of them:
  //   'pageerror' (an uncaught exception's text), 'console' ({ type, text },
  //   from the page's console and the browser's log),
  //   'response' ({ url, status, headers } with lower-case header names).
  on(event, fn) {
    const on = (method, map) => this.conn.on(this.sessionId, method, (p) => fn(map(p)));
    if (event === 'pageerror') {
      on('Runtime.exceptionThrown', (p) => {
        const d = p.exceptionDetails;
        return (d.exception && d.exception.description) || d.text;
      });
    } else if (event === 'console') {
      on('Runtime.consoleAPICalled', (p) => ({
        type: p.type,
        text: p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || a.type)).join(' '),
      }));
      // The browser's own messages, such as a failed load.
      on('Log.entryAdded', (p) => ({ type: p.entry.level, text: `${p.entry.text}${p.entry.url ? ` (${p.entry.url})` : ''}` }));
    } else if (event === 'response') {
      on('Network.responseReceived', (p) => ({
        url: p.response.url,
        status: p.response.status,
        headers: Object.fromEntries(Object.entries(p.response.headers).map(([k, v]) => [k.toLowerCase(), v])),
      }));
    } else {
      throw new Error(`page.on: no event ${event}`);
    }
  }

  // Loads the URL and waits for its load event.
  async goto(url, { timeout = 60000 } = {}) {
    let loaded;
    const load = new Promise((r) => { loaded = r; });
    this.conn.on(this.sessionId, 'Page.loadEventFired', () => loaded());
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`cannot open ${url}: ${r.errorText}`);
    let timer;
    await Promise.race([load, new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${url} did not finish loading in ${timeout} ms`)), timeout);
    })]);
    clearTimeout(timer);
  }

  // Runs fn(arg) in the page and resolves to its result (JSON values only);
  // an exception in the page rejects with its message.
  async evaluate(fn, arg) {
    const expression = `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  // Polls fn(arg) in the page until it is true.
  async waitForFunction(fn, arg, { timeout = 30000, what = String(fn) } = {}) {
    const start = Date.now();
    for (;;) {
      const v = await this.evaluate(fn, arg);
      if (v) return v;
      if (Date.now() - start > timeout) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await sleep(50);
    }
  }

  waitForTimeout(ms) { return sleep(ms); }

  // Waits until an element matching the selector is shown (has a size, and is
  // neither display:none nor visibility:hidden).
  waitForSelector(selector, { timeout = 30000 } = {}) {
    return this.waitForFunction((s) => {
      const e = document.querySelector(s);
      if (!e) return false;
      const r = e.getBoundingClientRect(), style = getComputedStyle(e);
      return r.width > 0 && r.height > 0 && style.visibility !== 'hidden' && style.display !== 'none';
    }, selector, { timeout, what: `${selector} to be shown` });
  }

  textContent(selector) {
    return this.evaluate((s) => { const e = document.querySelector(s); return e ? e.textContent : null; }, selector);
  }

  // A PNG of the viewport at the device's pixel density; also written to path.
  async screenshot({ path } = {}) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }
}

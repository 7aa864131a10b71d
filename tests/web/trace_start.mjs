// Where a cold start's long tasks go: opens the game as the start test does
// (a phone over mid 4G, CPU slowed 4x), records a Chromium performance trace
// until the menu is tappable, and lists every task of the page's thread over
// 50 ms with what ran in it (script, the wasm compiled or run, parsing, GC,
// layout, paint...), by the time of each kind of work inside the task.
//
//   node tests/web/trace_start.mjs [--link slow4g] [--samples] [--taps] [--out trace.json]
//
// --taps goes on as the start test does: a tap on Play as soon as the menu
// takes it, one on green as soon as the ball choice does, until level 1's
// first frame; the tasks listed are then those after the tap on green.
//
// --samples adds the JS and wasm functions the sampling profiler saw in each
// task (the profiler makes every task longer: the tasks' lengths are best
// read without it; a build linked with --profiling-funcs names the wasm's).
//
// Not a test (nothing fails on the figures): a tool for looking. Environment
// as the browser tests' (BW_WEB_SITE, CHROMIUM).
import { writeFileSync } from 'node:fs';
import { serveBuild, launchChromium, phoneScreen, mid4g, slow4g, WATCH_START } from './harness.mjs';

const argv = process.argv.slice(2);
const opt = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : null; };
const link = opt('--link') === 'slow4g' ? slow4g : mid4g;
const out = opt('--out');

const CATEGORIES = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.wasm', 'v8.execute',
  'disabled-by-default-v8.compile', 'blink', 'blink.user_timing', 'loading', 'toplevel', 'gpu',
  'disabled-by-default-devtools.timeline.frame',
  ...(argv.includes('--samples') ? ['disabled-by-default-v8.cpu_profiler'] : []),
].join(',');

async function record() {
  const server = await serveBuild();
  const browser = await launchChromium();
  try {
    const page = await browser.newPage(phoneScreen);
    const events = [];
    let done;
    const complete = new Promise((r) => { done = r; });
    page.conn.on(page.sessionId, 'Tracing.dataCollected', (p) => { for (const e of p.value) events.push(e); });
    page.conn.on(page.sessionId, 'Tracing.tracingComplete', () => done());
    await page.send('Network.emulateNetworkConditions', link);
    await page.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH_START });
    await page.send('Tracing.start', { categories: CATEGORIES, transferMode: 'ReportEvents' });
    await page.goto(server.url, { timeout: 120000 });
    await page.waitForFunction(() => window.bwStart.tappable !== null, null, { timeout: 120000, what: 'a tappable menu' });
    let start = await page.evaluate(() => ({ tappable: window.bwStart.tappable, longTasks: window.bwStart.longTasks }));
    if (argv.includes('--taps')) {
      const tap = async (button, scene) => {
        await page.waitForFunction((n) => window.Ballworks.uiRect(n), button, { timeout: 30000, what: button });
        const r = await page.evaluate((n) => window.Ballworks.uiRect(n), button);
        const at = await page.evaluate(() => { performance.mark('bw:tap'); return performance.now(); });
        await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
        const shown = await page.waitForFunction((sc) => window.Ballworks.state().scene === sc && performance.now(), scene,
          { timeout: 60000, what: `scene ${scene}` });
        return { at, shown };
      };
      await tap('PlayButton', 1);
      const level = await tap('BallG', 2);
      console.log(`trace: level 1 ${Math.round(level.shown - level.at)} ms after the tap on green`);
      start = { ...start, from: level.at, tappable: level.shown, longTasks: await page.evaluate(() => window.bwStart.longTasks) };
    }
    await page.send('Tracing.end');
    await complete;
    return { events, start };
  } finally {
    await browser.close();
    await server.stop();
  }
}

// The page's main thread: the renderer thread that ran the page's marks.
function mainThread(events) {
  const named = events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain');
  const marked = events.find((e) => e.name && e.name.startsWith('bw:'));
  const t = marked ? named.find((n) => n.pid === marked.pid && n.tid === marked.tid) || marked : named[0];
  return t ? { pid: t.pid, tid: t.tid } : null;
}

// The JS and wasm functions the sampling profiler saw on the page's thread:
// [{ ts, name }] of every sample, its leaf function (with a caller for context).
function samples(events, main) {
  const nodes = new Map();
  const out = [];
  const profiles = events.filter((e) => e.name === 'Profile' && e.pid === main.pid);
  for (const prof of profiles) {
    let ts = prof.args.data.startTime;
    for (const c of events.filter((e) => e.name === 'ProfileChunk' && e.id === prof.id && e.pid === prof.pid)) {
      const d = c.args.data;
      for (const n of (d.cpuProfile && d.cpuProfile.nodes) || []) nodes.set(`${prof.id}:${n.id}`, n);
      const ids = (d.cpuProfile && d.cpuProfile.samples) || [];
      const deltas = d.timeDeltas || [];
      for (let i = 0; i < ids.length; i++) {
        ts += deltas[i] || 0;
        const n = nodes.get(`${prof.id}:${ids[i]}`);
        const parent = n && n.parent !== undefined ? nodes.get(`${prof.id}:${n.parent}`) : null;
        const fname = (x) => (x ? x.callFrame.functionName || `(${(x.callFrame.url || 'anonymous').split('/').pop()})` : '');
        out.push({ ts, name: fname(n) });
      }
    }
  }
  return out;
}

function analyse(events, start) {
  const main = mainThread(events);
  if (!main) throw new Error('no page thread in the trace');
  const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && (e.ph === 'X' || e.ph === 'B' || e.ph === 'E'));
  // B/E pairs to complete events.
  const open = [];
  const spans = [];
  for (const e of onMain.sort((a, b) => a.ts - b.ts)) {
    if (e.ph === 'X') spans.push(e);
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      for (let i = open.length - 1; i >= 0; i--) {
        if (open[i].name === e.name) { spans.push({ ...open[i], ph: 'X', dur: e.ts - open[i].ts }); open.splice(i, 1); break; }
      }
    }
  }
  const navigation = events.find((e) => e.name === 'navigationStart' && e.pid === main.pid) ||
    events.find((e) => e.name === 'navigationStart');
  const t0 = navigation ? navigation.ts : spans[0].ts;
  const tappableTs = t0 + start.tappable * 1000;
  const marks = events.filter((e) => e.name && e.name.startsWith('bw:') && e.pid === main.pid)
    .map((e) => `${e.name}@${Math.round((e.ts - t0) / 1000)}`);
  const fromTs = t0 + (start.from || 0) * 1000;
  const over = start.from ? 16000 : 50000;  // after a tap, every task longer than a frame
  const tasks = spans.filter((e) => (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') && e.dur > over &&
    e.ts < tappableTs && e.ts + e.dur > fromTs);
  // Top-level tasks only (a RunTask nested in another is part of it).
  const top = tasks.filter((t) => !tasks.some((o) => o !== t && o.ts <= t.ts && o.ts + o.dur >= t.ts + t.dur && o.dur > t.dur));
  const profile = samples(events, main);
  const lines = [];
  lines.push(`${start.from ? 'level 1 shown' : 'menu tappable'} at ${Math.round(start.tappable)} ms; the page's marks: ${marks.join(' ')}`);
  for (const task of top) {
    const inside = spans.filter((e) => e !== task && e.ts >= task.ts && e.ts + (e.dur || 0) <= task.ts + task.dur);
    // Time by kind of work: each event's own time (its duration less its children's).
    const self = new Map();
    const sorted = inside.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const stack = [];
    const own = new Map();
    for (const e of sorted) {
      while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
      if (stack.length) own.set(stack.at(-1), (own.get(stack.at(-1)) || 0) + e.dur);
      stack.push(e);
    }
    for (const e of sorted) {
      const label = e.name === 'FunctionCall' && e.args && e.args.data
        ? `FunctionCall ${e.args.data.functionName || '?'}@${(e.args.data.url || '').split('/').pop()}`
        : e.name === 'EvaluateScript' && e.args && e.args.data ? `EvaluateScript ${(e.args.data.url || '').split('/').pop()}`
          : e.name === 'TimerFire' || e.name === 'FireAnimationFrame' || e.name === 'EventDispatch'
            ? `${e.name}${e.args && e.args.data && e.args.data.type ? ` ${e.args.data.type}` : ''}` : e.name;
      const s = e.dur - Math.min(e.dur, own.get(e) || 0);
      const k = self.get(label) || { ms: 0, n: 0 };
      k.ms += s / 1000; k.n++;
      self.set(label, k);
    }
    const kinds = [...self.entries()].sort((a, b) => b[1].ms - a[1].ms).filter(([, k]) => k.ms >= 1)
      .slice(0, 12).map(([name, k]) => `${name} ${k.ms.toFixed(1)} ms${k.n > 1 ? ` (x${k.n})` : ''}`);
    const callers = sorted.filter((e) => ['FunctionCall', 'EvaluateScript', 'TimerFire', 'FireAnimationFrame', 'EventDispatch', 'v8.callFunction', 'ParseHTML', 'XHRLoad', 'ResourceReceivedData'].includes(e.name))
      .slice(0, 3).map((e) => e.name + (e.args && e.args.data ? ` ${e.args.data.functionName || e.args.data.url || e.args.data.type || ''}` : ''));
    const seen = new Map();
    for (const x of profile) if (x.ts >= task.ts && x.ts <= task.ts + task.dur) seen.set(x.name, (seen.get(x.name) || 0) + 1);
    const total = [...seen.values()].reduce((a, b) => a + b, 0);
    const top = [...seen.entries()].sort((a, b) => b[1] - a[1]).slice(0, 10)
      .map(([n, c]) => `${n} ${Math.round((100 * c) / total)}%`);
    lines.push(`task ${Math.round(task.dur / 1000)} ms at ${Math.round((task.ts - t0) / 1000)} ms: [${callers.join('; ')}] ${kinds.join(', ')}`);
    if (total) lines.push(`  sampled (${total}): ${top.join(', ')}`);
  }
  lines.push(`tasks over 50 ms as the page saw them: ${start.longTasks.filter(([at]) => at < start.tappable).map(([at, ms]) => `${Math.round(ms)}@${Math.round(at)}`).join(' ')}`);
  return lines;
}

const { events, start } = await record();
if (out) writeFileSync(out, JSON.stringify({ traceEvents: events }));
for (const line of analyse(events, start)) console.log(`trace: ${line}`);

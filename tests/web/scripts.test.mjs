// The scripts' own arguments: --help prints the usage (the comment block at the
// top of the script, never its code), and a bad argument is an error (exit 2)
// that starts nothing. Runs in the test command's browser leg (it needs Node).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

function run(script, args) {
  const r = spawnSync('bash', [join(root, script), ...args], { encoding: 'utf8', timeout: 20000, cwd: root });
  assert.equal(r.error, undefined, `${script} ${args.join(' ')}: ${r.error}`);
  return r;
}

// The usage is the comment block after the #! line, without the "# ".
function usageOf(script) {
  const lines = readFileSync(join(root, script), 'utf8').split('\n').slice(1);
  const block = [];
  for (const l of lines) {
    if (!l.startsWith('#')) break;
    block.push(l.replace(/^# ?/, ''));
  }
  return block.join('\n') + '\n';
}

const scripts = ['scripts/build.sh', 'scripts/deps.sh', 'scripts/test.sh', 'scripts/fresh-check.sh',
  'scripts/web/build.sh', 'scripts/web/deps.sh', 'scripts/web/test.sh', 'scripts/web/serve.sh'];

for (const s of scripts) {
  test(`${s} --help prints its usage`, () => {
    const r = run(s, ['--help']);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stdout, usageOf(s));
    assert.ok(r.stdout.length > 40, 'a real usage text');
    assert.doesNotMatch(r.stdout, /set -euo|\$\(dirname|^\s*(if|for|case) /m, 'no code in the usage');
  });
  test(`${s} refuses an unknown option`, () => {
    const r = run(s, ['--no-such-option']);
    assert.equal(r.status, 2, r.stdout + r.stderr);
    assert.match(r.stderr, /--no-such-option/);
    assert.equal(r.stdout, '', 'it starts nothing');
  });
}

test('build.sh: a bad command line builds nothing', () => {
  const dir = join(mkdtempSync(join(tmpdir(), 'bw-args-')), 'b');
  try {
    let r = run('scripts/build.sh', []);
    assert.equal(r.status, 2);
    assert.match(r.stderr, /usage: scripts\/build\.sh DIR TYPE/);
    r = run('scripts/build.sh', [dir]);
    assert.equal(r.status, 2);
    assert.match(r.stderr, /no build type/);
    r = run('scripts/build.sh', [dir, 'Release', 'BW_TESTS=OFF']);
    assert.equal(r.status, 2);
    assert.match(r.stderr, /not a CMake option: BW_TESTS=OFF/);
    assert.ok(!existsSync(dir), 'no build folder made');
  } finally {
    rmSync(dirname(dir), { recursive: true, force: true });
  }
});

test('serve.sh and fresh-check.sh: an option without its value', () => {
  for (const [s, args, message] of [
    ['scripts/web/serve.sh', ['--port'], /--port needs a number/],
    ['scripts/fresh-check.sh', ['--only'], /--only needs a value/],
    ['scripts/fresh-check.sh', ['--only', 'nobody'], /--only root or --only user/],
    ['scripts/fresh-check.sh', ['--cores', 'many'], /--cores takes a number/],
  ]) {
    const r = run(s, args);
    assert.equal(r.status, 2, `${s} ${args.join(' ')}: ${r.stderr}`);
    assert.match(r.stderr, message);
  }
});

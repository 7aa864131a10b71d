// How the browser tests treat their timing goals: printed "met" or "not met"
// always; a missed one fails a test only under BW_WEB_GOALS=enforce, so the
// default run passes on a busy machine. Needs no browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { figure, checkGoals, goalMode } from './harness.mjs';

test('a missed goal fails only when goals are enforced, and a met one never', () => {
  // [mode, figures as [value, goal, atLeast], whether checkGoals fails]
  const cases = [
    ['print', [[250, 200, false], [40, 55, true]], false],
    ['enforce', [[150, 200, false], [58, 55, true]], false],
    ['enforce', [[150, 200, false], [201, 200, false]], true],
    ['enforce', [[54.9, 55, true]], true],
    ['enforce', [[200, 200, false]], false],  // a goal reached exactly is met
  ];
  for (const [mode, figures, fails] of cases) {
    checkGoals('print');  // nothing left over from another case
    for (const [value, goal, atLeast] of figures) figure('a figure', value, goal, { atLeast, unit: atLeast ? 'a second' : 'ms' });
    if (fails) assert.throws(() => checkGoals(mode), /goals missed \(BW_WEB_GOALS=enforce\)/, `${mode} ${JSON.stringify(figures)}`);
    else assert.doesNotThrow(() => checkGoals(mode), `${mode} ${JSON.stringify(figures)}`);
    // Checked goals are spent: the next test starts clean.
    assert.deepEqual(checkGoals('enforce'), []);
  }
});

test('BW_WEB_GOALS takes "enforce" or "print" (the default), and says so for anything else', () => {
  for (const [value, mode] of [[undefined, 'print'], ['', 'print'], ['print', 'print'], ['enforce', 'enforce']]) {
    assert.equal(goalMode(value), mode);
  }
  for (const value of ['Enforce', 'yes', '1']) {
    assert.throws(() => goalMode(value), /BW_WEB_GOALS is ".*": it is "enforce" \(fail on a missed goal\) or "print"/);
  }
});

// The page's placement rule (web/placement.js) against the desktop's table
// of cases (tests/support/placement_cases.txt), which the C++ test reads
// too: the page and fullscreen place the picture alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const page = {};
vm.runInNewContext(readFileSync(path.join(root, 'web/placement.js'), 'utf8'), page);

// "WIDTH HEIGHT [F9] -> MODE FACTOR X Y W H", one case a line.
function cases() {
  const lines = readFileSync(path.join(root, 'tests/support/placement_cases.txt'), 'utf8').split('\n');
  return lines.filter((line) => line.trim() && !line.startsWith('#')).map((line) => {
    const [area, placed] = line.split('->').map((side) => side.trim().split(/\s+/));
    const [mode, factor, x, y, width, height] = placed;
    return { line, width: Number(area[0]), height: Number(area[1]), switched: area[2] === 'F9',
             expected: { mode, factor: Number(factor), x: Number(x), y: Number(y),
                         width: Number(width), height: Number(height) } };
  });
}

test('the page places the picture as the table says', () => {
  const table = cases();
  assert.ok(table.length > 0, 'the table has cases');
  for (const c of table) {
    // F9 switches away from the mode the rule chose.
    const ruled = page.invitroPlacement(c.width, c.height, 640, 480, null);
    const chosen = c.switched ? (ruled.mode === 'whole' ? 'fill' : 'whole') : null;
    const got = page.invitroPlacement(c.width, c.height, 640, 480, chosen);
    assert.deepEqual({ ...got }, c.expected, c.line);
  }
});

test('an empty stage places nothing', () => {
  for (const [w, h] of [[0, 480], [640, 0], [-1, -1], [NaN, 480]]) {
    const got = page.invitroPlacement(w, h, 640, 480, null);
    assert.deepEqual([got.width, got.height], [0, 0], `${w} x ${h}`);
  }
});

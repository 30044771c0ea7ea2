// The page on screens that whole pixels leave half black, in Chromium: the
// picture fills the stage's height (or a phone's width), sharp by the rule
// of tests/web/sharp.mjs, against the capture tool's frame 800; screens that
// whole pixels fill keep them, and F9 switches between the two.
//
// Needs: build/web/site (scripts/build-web) and the capture tool of a native
// build (INVITRO_CAPTURE, default build/test/tools/capture/invitro-capture).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { PNG } from 'pngjs';
import { launch } from './engines.mjs';
import { sharpFillDifferences } from './sharp.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.INVITRO_WEB_SITE || path.join(root, 'build/web/site');
const capture = process.env.INVITRO_CAPTURE ||
  path.join(root, 'build/test/tools/capture/invitro-capture');
const Frame = 800;

let server;
let pageUrl;
let chromium;
let frames;
let expected;

before(async () => {
  frames = mkdtempSync(path.join(tmpdir(), 'invitro-fill-test-'));
  execFileSync(capture, ['--out', frames, '--frames', `${Frame}-${Frame}`, '--seed', '1', '--png', '--quiet']);
  expected = PNG.sync.read(readFileSync(path.join(frames, `frame-${String(Frame).padStart(6, '0')}.png`)));
  server = spawn(path.join(root, 'scripts/serve-web'), ['--port', '0', '--dir', site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  pageUrl = await new Promise((resolve, reject) => {
    server.on('error', reject);
    createInterface({ input: server.stdout }).once('line', (line) => resolve(line.trim()));
  });
  chromium = await launch('chromium');
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) server.kill();
  if (frames) rmSync(frames, { recursive: true, force: true });
});

// The page in test mode, held at frame 800, on a viewport of the given size.
async function showFrame({ width, height, ratio, phone = false }) {
  const page = await chromium.open(`${pageUrl}?frame=${Frame}&seed=1`, { width, height, ratio });
  if (phone) {
    await page.puppeteer.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true,
                                       hasTouch: true });
  }
  await page.waitFor(() => window.invitro.state() === 'waiting');
  if (phone) {
    await page.puppeteer.tap('#start');  // a tap starts the show as a click does
  } else {
    await page.click('#start');
  }
  await page.waitFor((n) => window.invitro.shownFrames() >= n, Frame);
  return page;
}

async function expectPlacement(page, what, mode, rect) {
  const placed = await page.waitFor((m, w) => {
    const p = window.invitro.placement();
    return p.mode === m && p.width === w && p;
  }, mode, rect.width);
  assert.deepEqual([placed.x, placed.y, placed.width, placed.height],
    [rect.x, rect.y, rect.width, rect.height], `${what}: where the picture is`);
  // The buttons over the stage's corner fade once the pointer is still
  // away from them.
  await page.puppeteer.mouse.move(1, 1);
  await page.evaluate(() => document.getElementById('stage').classList.remove('pointer-moved'));
  await page.waitFor(() => [...document.querySelectorAll('#buttons button')]
    .every((b) => getComputedStyle(b).opacity === '0'));
  const shot = await page.screenshot();
  // Whole pixels are exact blocks; a fill mixes only what each pixel covers.
  const { broken, mixes, first } =
    sharpFillDifferences(shot, rect, expected, mode === 'whole' ? 0 : 3);
  assert.equal(broken, 0, `${what}: device pixels that break the rule: ${broken}, ` +
    `the first ${JSON.stringify(first)}`);
  if (mode === 'whole') {
    assert.equal(mixes, 0, `${what}: whole pixels mix nothing`);
  } else {
    assert.ok(mixes > 0, `${what}: a fill smooths the boundaries`);
  }
}

describe('the page fills the screen sharp in Chromium', () => {
  const cases = [
    { what: '1366 x 768', width: 1366, height: 768, ratio: 1,
      mode: 'fill', rect: { x: 171, y: 0, width: 1024, height: 768 } },
    { what: '1536 x 864 at ratio 1.25', width: 1536, height: 864, ratio: 1.25,
      mode: 'whole', rect: { x: 320, y: 60, width: 1280, height: 960 } },
    // The rectangle's top, device row 827, falls between CSS pixels: the
    // canvas covers the stage, so the browser need not place it there.
    { what: 'a phone held upright, 390 x 844 at ratio 3', width: 390, height: 844, ratio: 3, phone: true,
      mode: 'fill', rect: { x: 0, y: 827, width: 1170, height: 877 } },
  ];
  for (const c of cases) {
    it(`${c.what}: ${c.mode === 'whole' ? 'whole pixels' : 'a sharp fill'}`, async () => {
      const page = await showFrame(c);
      await expectPlacement(page, c.what, c.mode, c.rect);
      assert.equal(await page.evaluate(() => window.invitro.shownFrames()), Frame);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });
  }

  it('1920 x 1080: whole pixels, F9 a sharp fill, F9 again whole pixels', async () => {
    const page = await showFrame({ width: 1920, height: 1080, ratio: 1 });
    const whole = { x: 320, y: 60, width: 1280, height: 960 };
    await expectPlacement(page, 'at first', 'whole', whole);
    assert.equal(await page.evaluate(() => window.invitro.scale()), 2);
    await page.keyDown('F9');
    await page.keyUp('F9');
    await expectPlacement(page, 'after F9', 'fill', { x: 240, y: 0, width: 1440, height: 1080 });
    // The choice holds where the rule would choose whole pixels.
    await page.setViewport(1680, 1050, 1);
    await expectPlacement(page, '1680 x 1050 after F9', 'fill', { x: 140, y: 0, width: 1400, height: 1050 });
    await page.setViewport(1920, 1080, 1);
    await page.click('#pixels');  // the button does what F9 does
    await expectPlacement(page, 'after the button', 'whole', whole);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });
});

// The web build in Debian's Chromium: the page as served by scripts/serve-web,
// the show from the click to Escape, and frames compared pixel for pixel
// with the native capture tool's.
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
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.INVITRO_WEB_SITE || path.join(root, 'build/web/site');
const capture = process.env.INVITRO_CAPTURE ||
  path.join(root, 'build/test/tools/capture/invitro-capture');
const chromium = process.env.INVITRO_CHROMIUM || '/usr/bin/chromium';

// A number the facts header states outright ("constexpr int Name = 442;").
function sharedFact(name) {
  const header = readFileSync(path.join(root, 'facts/shared_facts.h'), 'utf8');
  const found = header.match(new RegExp(`constexpr int ${name} = (\\d+);`));
  assert.ok(found, `facts/shared_facts.h states ${name}`);
  return Number(found[1]);
}

// Frames as the capture tool numbers them: one of the splash's fade-out
// (the picture grown and dimmed) and one of the main screen with the scroller
// under way, and the main screen's first.
const SplashFrame = 300;
const LoopFrame = 800;
const FirstLoopFrame = sharedFact('FirstCapturedLoopFrame');
// Generous: the machine may be busy, and every wait ends as soon as its
// condition holds.
const Patience = 180_000;

let server;
let baseUrl;
let browser;
let frames;

function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn(path.join(root, 'scripts/serve-web'), ['--port', '0', '--dir', site],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`serve-web exited with ${code}`)));
    createInterface({ input: server.stdout }).once('line', (line) => resolve(line.trim()));
  });
}

function readPng(file) {
  return PNG.sync.read(readFileSync(file));
}

// Opens the page in a fresh context and collects what the console and the
// page report as errors.
async function openPage(query = '') {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  const response = await page.goto(baseUrl + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.invitro && window.invitro.state() === 'waiting',
    { timeout: Patience });
  return { context, page, response, errors };
}

async function clickToStart(page) {
  await page.click('#start');
  await page.waitForFunction(() => window.invitro.state() === 'running', { timeout: Patience });
}

async function waitForFrame(page, frame) {
  await page.waitForFunction((n) => window.invitro.shownFrames() >= n,
    { timeout: Patience, polling: 'raf' }, frame);
}

// The whole page as the screen shows it, in device pixels.
async function pagePixels(page) {
  return PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
}

// Where the canvas lies on the page, in device pixels.
async function canvasBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { x: Math.round(box.x * ratio), y: Math.round(box.y * ratio),
             width: Math.round(box.width * ratio), height: Math.round(box.height * ratio) };
  });
}

// Device pixels of the page that differ from the picture enlarged n times
// with its corner at (x, y): each picture pixel must be an n x n block of
// exactly its colour.
function blockDifferences(shot, x, y, n, picture) {
  let count = 0;
  let first = null;
  for (let dy = 0; dy < picture.height * n; ++dy) {
    for (let dx = 0; dx < picture.width * n; ++dx) {
      const s = ((y + dy) * shot.width + x + dx) * 4;
      const p = (Math.floor(dy / n) * picture.width + Math.floor(dx / n)) * 4;
      if (shot.data[s] !== picture.data[p] || shot.data[s + 1] !== picture.data[p + 1] ||
          shot.data[s + 2] !== picture.data[p + 2]) {
        if (!first) first = { x: x + dx, y: y + dy, shown: [...shot.data.subarray(s, s + 3)],
                              expected: [...picture.data.subarray(p, p + 3)] };
        ++count;
      }
    }
  }
  return { count, first };
}

async function canvasPixels(page) {
  const canvas = await page.$('#canvas');
  return PNG.sync.read(Buffer.from(await canvas.screenshot({ type: 'png' })));
}

// Differences between two pictures' colours (alpha left out).
function pixelDifferences(actual, expected) {
  assert.equal(actual.width, expected.width);
  assert.equal(actual.height, expected.height);
  let count = 0;
  let first = null;
  for (let i = 0; i < actual.data.length; i += 4) {
    for (let c = 0; c < 3; ++c) {
      if (actual.data[i + c] !== expected.data[i + c]) {
        if (!first) {
          const p = i / 4;
          first = { x: p % actual.width, y: Math.floor(p / actual.width),
                    actual: [...actual.data.subarray(i, i + 3)],
                    expected: [...expected.data.subarray(i, i + 3)] };
        }
        ++count;
        break;
      }
    }
  }
  return { count, first };
}

before(async () => {
  frames = mkdtempSync(path.join(tmpdir(), 'invitro-web-test-'));
  for (const frame of [SplashFrame, LoopFrame]) {
    execFileSync(capture, ['--out', frames, '--frames', `${frame}-${frame}`, '--seed', '1',
      '--png', '--quiet']);
  }
  baseUrl = await startServer();
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: mkdtempSync(path.join(tmpdir(), 'invitro-chromium-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
});

after(async () => {
  if (browser) {
    const dataDir = browser.process()?.spawnargs.find((a) => a.startsWith('--user-data-dir='));
    await browser.close();
    if (dataDir) rmSync(dataDir.slice('--user-data-dir='.length), { recursive: true, force: true });
  }
  if (server) {
    server.removeAllListeners('exit');
    server.kill();
  }
  if (frames) rmSync(frames, { recursive: true, force: true });
});

describe('the web build in Chromium', () => {
  it('loads isolated, without errors, and waits for a click', async () => {
    const { context, page, response, errors } = await openPage();
    const headers = response.headers();
    assert.equal(headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(headers['cross-origin-embedder-policy'], 'require-corp');
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    assert.equal(await page.$eval('#start-text', (e) => e.textContent.trim()), 'click to start');
    assert.match(await page.$eval('#start', (e) => e.textContent), /Escape first leaves fullscreen/);
    assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 480]);
    assert.equal(await page.evaluate(() => window.invitro.shownFrames()), 0);
    // The cover lies over the canvas at any size, its text as large as ever.
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 2 });
    await page.waitForFunction(() => window.invitro.scale() === 3, { timeout: Patience });
    const boxes = await page.evaluate(() => ['#start', '#canvas'].map((id) => {
      const box = document.querySelector(id).getBoundingClientRect();
      return [box.x, box.y, box.width, box.height];
    }));
    assert.deepEqual(boxes[0], boxes[1]);
    assert.equal(await page.$eval('#start-text', (e) => getComputedStyle(e).fontSize), '20px');
    assert.deepEqual(errors, []);
    await context.close();
  });

  for (const [name, frame] of [['a splash frame', SplashFrame], ['a main-screen frame', LoopFrame]]) {
    it(`shows ${name} (${frame}) exactly as the capture tool does`, async () => {
      const { context, page, errors } = await openPage(`?frame=${frame}&seed=1`);
      await clickToStart(page);
      await waitForFrame(page, frame);
      assert.equal(await page.evaluate(() => window.invitro.shownFrames()), frame,
        'the show holds at the asked frame');
      const expected = readPng(path.join(frames, `frame-${String(frame).padStart(6, '0')}.png`));
      const { count, first } = pixelDifferences(await canvasPixels(page), expected);
      assert.equal(count, 0, `pixels differing from the capture: ${count}, the first ${JSON.stringify(first)}`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  it('shows the picture in whole device-pixel blocks at every pixel ratio and in fullscreen', async () => {
    const { context, page, errors } = await openPage(`?frame=${LoopFrame}&seed=1`);
    await clickToStart(page);
    await waitForFrame(page, LoopFrame);
    const expected = readPng(path.join(frames, `frame-${String(LoopFrame).padStart(6, '0')}.png`));
    const cases = [
      { width: 1920, height: 1080, ratio: 1, n: 2 },    // a 1080p window
      { width: 1280, height: 800, ratio: 2, n: 3 },     // a laptop's 2x display
      { width: 1536, height: 864, ratio: 1.25, n: 2 },  // 1920 x 1080 at 125 %
      { width: 800, height: 600, ratio: 1.25, n: 1 },   // small: 512 x 384 CSS pixels
    ];
    const check = async (what, n) => {
      const box = await canvasBox(page);
      assert.deepEqual([box.width, box.height], [640 * n, 480 * n], `${what}: the canvas's size`);
      assert.equal(await page.evaluate(() => window.invitro.scale()), n, `${what}: the page's factor`);
      const { count, first } = blockDifferences(await pagePixels(page), box.x, box.y, n, expected);
      assert.equal(count, 0, `${what}: device pixels differing from the capture enlarged ${n}x: ` +
        `${count}, the first ${JSON.stringify(first)}`);
      assert.deepEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 480]);
    };
    for (const c of cases) {
      // The same page resized and moved to another ratio, as a viewer would.
      await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.ratio });
      await page.waitForFunction((n) => window.invitro.scale() === n, { timeout: Patience }, c.n);
      await check(`${c.width} x ${c.height} at ratio ${c.ratio}`, c.n);
    }

    // F11 stays the browser's: the show's keyboard does not hold it back.
    await page.evaluate(() => window.addEventListener('keydown', (event) => {
      if (event.key === 'F11') setTimeout(() => { window.f11HeldBack = event.defaultPrevented; });
    }, true));
    await page.keyboard.press('F11');
    await page.waitForFunction(() => window.f11HeldBack !== undefined, { timeout: Patience });
    assert.equal(await page.evaluate(() => window.f11HeldBack), false, 'F11 is held back from the browser');

    // The button puts the stage in fullscreen, where the same rule applies
    // to the stage's box (headless Chromium keeps the window's size).
    await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage', { timeout: Patience });
    const stage = await page.$eval('#stage', (e) => {
      const box = e.getBoundingClientRect();
      return [box.width * window.devicePixelRatio, box.height * window.devicePixelRatio];
    });
    const n = Math.max(1, Math.min(Math.floor(stage[0] / 640), Math.floor(stage[1] / 480)));
    await page.waitForFunction((factor) => window.invitro.scale() === factor, { timeout: Patience }, n);
    await check(`fullscreen on ${stage.join(' x ')}`, n);
    assert.equal(await page.$eval('#fullscreen', (b) => b.textContent), 'window');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: Patience });
    assert.equal(await page.evaluate(() => window.invitro.shownFrames()), LoopFrame);
    assert.deepEqual(errors, []);
    await context.close();
  });

  it('plays from the click to Escape with music and keys, pauses while hidden, then plays again', async () => {
    const { context, page, errors } = await openPage();
    await clickToStart(page);
    // The splash shows: its picture fades in on the black screen.
    await waitForFrame(page, 120);
    const splash = await canvasPixels(page);
    let lit = 0;
    for (let i = 0; i < splash.data.length; i += 4) {
      if (splash.data[i] | splash.data[i + 1] | splash.data[i + 2]) ++lit;
    }
    assert.ok(lit > 640 * 480 / 4, `the splash lights only ${lit} pixels`);

    // The main song plays once the main screen is up, through a running
    // audio context.
    await waitForFrame(page, FirstLoopFrame + 1);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');

    // A hidden key switches the song.
    await page.keyboard.down('KeyZ');
    await page.waitForFunction(() => window.invitro.playingSlot() === 1, { timeout: Patience });
    await page.keyboard.up('KeyZ');

    // A hidden tab holds the show and its music still, and they go on when
    // it shows again.
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: Patience });
    const held = await page.evaluate(() => [window.invitro.shownFrames(), window.invitro.playCursor()]);
    // Time goes by: the front tab draws a second's worth of frames.
    await other.evaluate(() => new Promise((done) => {
      let drawn = 0;
      (function next() { if (++drawn >= 60) done(); else requestAnimationFrame(next); })();
    }));
    assert.deepEqual(
      await page.evaluate(() => [window.invitro.shownFrames(), window.invitro.playCursor()]), held);
    await page.bringToFront();
    await page.waitForFunction((frame, cursor) =>
      window.invitro.shownFrames() > frame && window.invitro.playCursor() !== cursor,
    { timeout: Patience }, ...held);
    await other.close();

    // Escape ends the show and offers to play again.
    await page.keyboard.down('Escape');
    await page.waitForFunction(() => window.invitro.state() === 'ended', { timeout: Patience });
    await page.keyboard.up('Escape');
    assert.equal(await page.$eval('#end', (e) => !e.hidden), true);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), -1);

    await page.click('#again');
    await page.waitForFunction(() => window.invitro.state() === 'running', { timeout: Patience });
    await waitForFrame(page, 2);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

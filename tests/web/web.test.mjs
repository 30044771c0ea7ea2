// The web build in three engines (engines.mjs): the page as a plain static
// server sends it (scripts/serve-web, no special headers), the show from the
// click on, its sound, and frames compared pixel for pixel with the native
// capture tool's, in whole pixels and as a sharp fill.  Chromium further:
// hosting (no isolation, the page opened from disk, inside another site's
// iframe), the picture's placement at several pixel ratios and in
// fullscreen, the keys, a hidden tab, the page's stalls and a browser
// without WebAssembly.
//
// Needs: build/web/site (scripts/build-web; INVITRO_WEB_SITE for another
// folder) and the capture tool of a native build (INVITRO_CAPTURE, default
// build/test/tools/capture/invitro-capture).  Starts its own Xvfb and
// PulseAudio server for the engines that need a window.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createInterface } from 'node:readline';
import { PNG } from 'pngjs';
import { Engines, Patience, launch } from './engines.mjs';
import { Loud, startSoundServer, startXvfb } from './desktop.mjs';
import { sharpFillDifferences } from './sharp.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.resolve(process.env.INVITRO_WEB_SITE || path.join(root, 'build/web/site'));
const capture = process.env.INVITRO_CAPTURE ||
  path.join(root, 'build/test/tools/capture/invitro-capture');

// A number the facts header states outright ("constexpr int Name = 442;").
function sharedFact(name) {
  const header = readFileSync(path.join(root, 'facts/shared_facts.h'), 'utf8');
  const found = header.match(new RegExp(`constexpr int ${name} = (\\d+);`));
  assert.ok(found, `facts/shared_facts.h states ${name}`);
  return Number(found[1]);
}

// A value of this year's party ("Key=value" in facts/party.txt).
function partyFact(key) {
  const facts = readFileSync(path.join(root, 'facts/party.txt'), 'utf8');
  const found = facts.match(new RegExp(`^${key}=(.*)$`, 'm'));
  assert.ok(found, `facts/party.txt states ${key}`);
  return found[1].trim();
}

// Frames as the capture tool numbers them: one of the splash's fade-out
// (the picture grown and dimmed), one of the main screen with the scroller
// under way, and the main screen's first.
const SplashFrame = 300;
const LoopFrame = 800;
const FirstLoopFrame = sharedFact('FirstCapturedLoopFrame');
// The engine whose music is recorded from the sound server's sink: one with
// a window on Xvfb that plays to PulseAudio.
const RecordingEngine = 'firefox';

let server;
let baseUrl;
let frames;
let xvfb;
let sound;

function startServer(dir, bind = '127.0.0.1') {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(root, 'scripts/serve-web'),
      ['--port', '0', '--dir', dir, ...(bind === '127.0.0.1' ? [] : ['--bind', bind])],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve-web exited with ${code}`)));
    createInterface({ input: child.stdout }).once('line', (line) => resolve({ child, url: line.trim() }));
  });
}

function expectedFrame(frame) {
  return PNG.sync.read(readFileSync(path.join(frames, `frame-${String(frame).padStart(6, '0')}.png`)));
}

// Where the picture lies on the page, in device pixels, as the page
// reports it, once the canvas covers the stage one to one: the canvas
// follows the stage when the page has seen its new size.
function pictureBox(page) {
  return page.waitFor(() => {
    const box = document.getElementById('stage').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    const canvas = document.getElementById('canvas');
    return canvas.width === Math.round(box.width * ratio) &&
      canvas.height === Math.round(box.height * ratio) && window.invitro.placement();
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

// The page shows the capture tool's picture at its own factor, in whole
// device-pixel blocks.
async function assertShows(page, picture, what) {
  const n = await page.evaluate(() => window.invitro.scale());
  const box = await pictureBox(page);
  assert.deepEqual([box.width, box.height], [640 * n, 480 * n], `${what}: the picture's size at ${n}x`);
  const { count, first } = blockDifferences(await page.screenshot(), box.x, box.y, n, picture);
  assert.equal(count, 0, `${what}: device pixels differing from the capture enlarged ${n}x: ` +
    `${count}, the first ${JSON.stringify(first)}`);
}

// Canvas pixels that are not black in the page's picture.
async function litPixels(page) {
  const n = await page.evaluate(() => window.invitro.scale());
  const box = await pictureBox(page);
  const shot = await page.screenshot();
  let lit = 0;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      const s = ((box.y + Math.floor(y * n)) * shot.width + box.x + Math.floor(x * n)) * 4;
      if (shot.data[s] | shot.data[s + 1] | shot.data[s + 2]) ++lit;
    }
  }
  return lit;
}

const waitForState = (page, state) => page.waitFor((s) => window.invitro.state() === s, state);
const waitForFrame = (page, frame) => page.waitFor((n) => window.invitro.shownFrames() >= n, frame);

async function clickToStart(page, selector = '#start') {
  await page.click(selector);
  await waitForState(page, 'running');
}

// Holds a key until the page has seen what it should do.
async function holdKeyUntil(page, code, fn, ...args) {
  await page.keyDown(code);
  await page.waitFor(fn, ...args);
  await page.keyUp(code);
}

before(async () => {
  frames = mkdtempSync(path.join(tmpdir(), 'invitro-web-test-'));
  for (const frame of [SplashFrame, LoopFrame]) {
    execFileSync(capture, ['--out', frames, '--frames', `${frame}-${frame}`, '--seed', '1',
      '--png', '--quiet']);
  }
  server = await startServer(site);
  baseUrl = server.url;
  xvfb = await startXvfb();
  sound = await startSoundServer();
});

after(async () => {
  if (server) {
    server.child.removeAllListeners('exit');
    server.child.kill();
  }
  await sound?.close();
  await xvfb?.close();
  if (frames) rmSync(frames, { recursive: true, force: true });
});

for (const name of Engines) {
  describe(`the page in ${name}`, () => {
    let engine;
    before(async () => {
      engine = await launch(name, { display: xvfb.display, env: sound.env });
    });
    after(async () => {
      await engine?.close();
    });

    it('loads from a plain server without errors and waits for a click', async (t) => {
      const page = await engine.open(baseUrl);
      await waitForState(page, 'waiting');
      if (name === 'chromium') {
        const ms = await page.evaluate(() => Math.round(performance.now()));
        t.diagnostic(`Chromium: from the page's load to "click to start" in ${ms} ms`);
      }
      assert.equal(await page.evaluate(() => document.getElementById('start-text').textContent.trim()),
        'click to start');
      assert.equal(await page.evaluate(() => window.invitro.shownFrames()), 0);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    it('plays from the click: the splash, then the main screen with its song and keys', async (t) => {
      const page = await engine.open(baseUrl);
      await waitForState(page, 'waiting');
      await clickToStart(page);
      assert.equal(await page.waitFor(() => window.invitro.soundState() === 'running' &&
        window.invitro.soundState()), 'running');
      // The splash's picture fades in on the black screen.
      await waitForFrame(page, 120);
      const lit = await litPixels(page);
      assert.ok(lit > 640 * 480 / 4, `the splash lights only ${lit} pixels`);
      // The main song plays once the main screen is up.
      await waitForFrame(page, FirstLoopFrame + 1);
      assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);
      assert.ok(await litPixels(page) > 640 * 480 / 2, 'the main screen is up');
      if (name === RecordingEngine) {
        // The music reaches the sound server: its sink's monitor is loud.
        let loudest = 0;
        const started = Date.now();
        while (loudest <= Loud && Date.now() - started < Patience) loudest = await sound.loudestSample();
        assert.ok(loudest > Loud, `the loudest sample on the sink is ${loudest}`);
        t.diagnostic(`${name}: the music reaches the PulseAudio sink (loudest sample ${loudest})`);
      }
      // A hidden song's key switches the song.
      await holdKeyUntil(page, 'KeyZ', () => window.invitro.playingSlot() === 1);
      assert.equal(await page.evaluate(() => window.invitro.underruns()), 0);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    it(`shows frame ${LoopFrame} as the capture tool does: 2 x 2 blocks, then a sharp fill`, async () => {
      const page = await engine.open(`${baseUrl}?frame=${LoopFrame}&seed=1`,
        { width: 1280, height: 960, ratio: 1 });
      await waitForState(page, 'waiting');
      await clickToStart(page);
      await waitForFrame(page, LoopFrame);
      assert.equal(await page.evaluate(() => window.invitro.shownFrames()), LoopFrame,
        'the show holds at the asked frame');
      assert.equal(await page.evaluate(() => window.invitro.scale()), 2);
      await assertShows(page, expectedFrame(LoopFrame), `${name} at 1280 x 960`);
      // Where whole pixels leave the stage half black, a sharp fill: each
      // device pixel mixes only the picture pixels its square covers.
      await page.setViewport(1366, 768, 1);
      await page.waitFor(() => window.invitro.placement().height === 768);
      const rect = await pictureBox(page);
      assert.deepEqual([rect.mode, rect.x, rect.y, rect.width, rect.height], ['fill', 171, 0, 1024, 768]);
      const { broken, mixes, first } =
        sharpFillDifferences(await page.screenshot(), rect, expectedFrame(LoopFrame));
      assert.equal(broken, 0, `${name} at 1366 x 768: device pixels that break the sharp rule: ` +
        `${broken}, the first ${JSON.stringify(first)}`);
      assert.ok(mixes > 0, `${name} at 1366 x 768: a fill smooths the boundaries`);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    if (name === 'chromium') chromiumChecks(() => engine);
  });
}

// The checks that need puppeteer's reach into Chromium: responses, tabs,
// iframes, fullscreen and scripts run before the page's.
function chromiumChecks(engine) {
  it('needs no isolation headers, loads only itself, and names the party', async () => {
    const page = await engine().open(baseUrl);
    await waitForState(page, 'waiting');
    const headers = page.response.headers();
    assert.equal(headers['cross-origin-opener-policy'], undefined);
    assert.equal(headers['cross-origin-embedder-policy'], undefined);
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), false);
    // Everything is inside the one page: it asks for nothing more.
    const asked = await page.evaluate(() =>
      performance.getEntriesByType('resource').map((entry) => entry.name)
        .filter((name) => !name.startsWith('data:') && !name.startsWith('blob:')));
    assert.deepEqual(asked, [], 'the page loads further files');

    // Its title and link preview name the party and its year.
    const party = partyFact('PartyName');
    const year = partyFact('PartyYear');
    const preview = await page.evaluate(() => {
      const meta = (selector) => document.querySelector(selector)?.getAttribute('content') ?? null;
      return { title: document.title,
               description: meta('meta[name="description"]'),
               ogTitle: meta('meta[property="og:title"]'),
               ogDescription: meta('meta[property="og:description"]'),
               ogImage: meta('meta[property="og:image"]') };
    });
    for (const key of ['title', 'description', 'ogTitle', 'ogDescription']) {
      assert.ok(preview[key]?.includes(party), `the page's ${key} names ${party}: ${preview[key]}`);
    }
    for (const key of ['title', 'ogTitle']) {
      assert.ok(preview[key].includes(year), `the page's ${key} names ${year}: ${preview[key]}`);
    }
    assert.equal(preview.ogImage, 'invitro.png');

    assert.match(await page.evaluate(() => document.getElementById('start').textContent),
      /Escape first leaves fullscreen/);
    assert.deepEqual(await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return [canvas.width, canvas.height];
    }), [640, 480]);
    // The cover lies over the canvas at any size, its text as large as ever.
    await page.setViewport(1280, 800, 2);
    await page.waitFor(() => window.invitro.scale() === 3);
    const boxes = await page.evaluate(() => ['#start', '#canvas'].map((id) => {
      const box = document.querySelector(id).getBoundingClientRect();
      return [box.x, box.y, box.width, box.height];
    }));
    assert.deepEqual(boxes[0], boxes[1]);
    assert.equal(await page.evaluate(() =>
      getComputedStyle(document.getElementById('start-text')).fontSize), '20px');

    // The show still plays without isolation.
    await clickToStart(page);
    await waitForFrame(page, 2);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it(`shows a splash frame (${SplashFrame}) exactly as the capture tool does`, async () => {
    const page = await engine().open(`${baseUrl}?frame=${SplashFrame}&seed=1`,
      { width: 1280, height: 960 });
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await waitForFrame(page, SplashFrame);
    assert.equal(await page.evaluate(() => window.invitro.shownFrames()), SplashFrame);
    await assertShows(page, expectedFrame(SplashFrame), 'the splash');
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('plays opened from disk', async () => {
    const url = pathToFileURL(path.join(site, 'invitro.html'));
    const page = await engine().open(`${url}?frame=${LoopFrame}&seed=1`,
      { width: 1280, height: 960 });
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await waitForFrame(page, LoopFrame);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);
    await assertShows(page, expectedFrame(LoopFrame), 'from disk');
    assert.equal(await page.evaluate(() => window.invitro.soundState()), 'running');
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  describe('inside an iframe on another site', () => {
    let parent;
    let parentUrl;
    before(async () => {
      // Another origin's page (127.0.0.2) that holds the page in an iframe,
      // with fullscreen allowed or not.
      parent = createServer((request, response) => {
        const allow = request.url.startsWith('/allowed') ? ' allow="fullscreen"' : '';
        response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
        response.end(`<!doctype html><title>a party's site</title>
          <p>Our invitation:</p>
          <iframe src="${baseUrl}" width="700" height="540"${allow}></iframe>`);
      });
      await new Promise((resolve, reject) => {
        parent.on('error', reject);
        parent.listen(0, '127.0.0.2', resolve);
      });
      parentUrl = `http://127.0.0.2:${parent.address().port}`;
    });
    after(() => new Promise((resolve) => parent.close(resolve)));

    // The page's frame as an engine page: scripts run in the frame, clicks
    // and keys go through the top page.
    async function framed(where) {
      const top = await engine().open(`${parentUrl}/${where}`, { width: 900, height: 700 });
      const frame = await (await top.puppeteer.$('iframe')).contentFrame();
      await frame.waitForFunction(() => window.invitro?.state() === 'waiting',
        { timeout: Patience, polling: 20 });
      return { top, frame,
               evaluate: (fn, ...args) => frame.evaluate(fn, ...args),
               waitFor: async (fn, ...args) => (await frame.waitForFunction(fn,
                 { timeout: Patience, polling: 20 }, ...args)).jsonValue() };
    }

    it('plays after a click inside it, takes its keys once it has the focus, offers fullscreen', async () => {
      const { top, frame, evaluate, waitFor } = await framed('allowed');
      assert.notEqual(new URL(frame.url()).origin, new URL(top.puppeteer.url()).origin);
      await frame.click('#start');
      await waitFor(() => window.invitro.state() === 'running');
      await waitFor((n) => window.invitro.shownFrames() > n, FirstLoopFrame);
      assert.equal(await evaluate(() => window.invitro.soundState()), 'running');
      assert.equal(await evaluate(() => window.invitro.playingSlot()), 0);
      assert.equal(await evaluate(() => document.hasFocus()), true);
      await top.keyDown('KeyZ');
      await waitFor(() => window.invitro.playingSlot() === 1);
      await top.keyUp('KeyZ');
      assert.equal(await evaluate(() => document.fullscreenEnabled), true);
      assert.equal(await evaluate(() => document.getElementById('fullscreen').checkVisibility()), true);
      assert.deepEqual(await top.errors(), []);
      await top.close();
    });

    it('hides the fullscreen button where the site does not allow fullscreen', async () => {
      const { top, evaluate } = await framed('not-allowed');
      assert.equal(await evaluate(() => document.fullscreenEnabled), false);
      assert.equal(await evaluate(() => document.getElementById('fullscreen').checkVisibility()), false);
      assert.deepEqual(await top.errors(), []);
      await top.close();
    });
  });

  it('shows the picture in whole device-pixel blocks at every pixel ratio and in fullscreen', async () => {
    const page = await engine().open(`${baseUrl}?frame=${LoopFrame}&seed=1`);
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await waitForFrame(page, LoopFrame);
    const expected = expectedFrame(LoopFrame);
    const cases = [
      { width: 1920, height: 1080, ratio: 1, n: 2 },    // a 1080p window
      { width: 1280, height: 800, ratio: 2, n: 3 },     // a laptop's 2x display
      { width: 1536, height: 864, ratio: 1.25, n: 2 },  // 1920 x 1080 at 125 %
      { width: 700, height: 520, ratio: 1, n: 1 },      // small: whole pixels still fill it
    ];
    for (const c of cases) {
      // The same page resized and moved to another ratio, as a viewer would.
      await page.setViewport(c.width, c.height, c.ratio);
      await page.waitFor((n) => window.invitro.scale() === n, c.n);
      await assertShows(page, expected, `${c.width} x ${c.height} at ratio ${c.ratio}`);
    }

    // F11 stays the browser's: the show's keyboard does not hold it back.
    await page.evaluate(() => window.addEventListener('keydown', (event) => {
      if (event.key === 'F11') setTimeout(() => { window.f11HeldBack = event.defaultPrevented; });
    }, true));
    await page.puppeteer.keyboard.press('F11');
    await page.waitFor(() => window.f11HeldBack !== undefined);
    assert.equal(await page.evaluate(() => window.f11HeldBack), false, 'F11 is held back from the browser');

    // The button puts the stage in fullscreen, where the same rule applies
    // to the stage's box (headless Chromium keeps the window's size).
    await page.setViewport(1920, 1080, 1);
    assert.equal(await page.evaluate(() => document.getElementById('fullscreen').checkVisibility()), true);
    await page.click('#fullscreen');
    await page.waitFor(() => document.fullscreenElement?.id === 'stage');
    const stage = await page.evaluate(() => {
      const box = document.getElementById('stage').getBoundingClientRect();
      return [box.width * window.devicePixelRatio, box.height * window.devicePixelRatio];
    });
    const n = Math.max(1, Math.min(Math.floor(stage[0] / 640), Math.floor(stage[1] / 480)));
    await page.waitFor((factor) => window.invitro.scale() === factor, n);
    await assertShows(page, expected, `fullscreen on ${stage.join(' x ')}`);
    assert.equal(await page.evaluate(() => document.getElementById('fullscreen').textContent), 'window');
    await page.click('#fullscreen');
    await page.waitFor(() => document.fullscreenElement === null);
    assert.equal(await page.evaluate(() => window.invitro.shownFrames()), LoopFrame);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('plays from the click to Escape with keys, pauses while hidden, then plays again', async () => {
    const page = await engine().open(baseUrl);
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await waitForFrame(page, FirstLoopFrame + 1);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);

    // A hidden key switches the song.
    await holdKeyUntil(page, 'KeyZ', () => window.invitro.playingSlot() === 1);

    // A hidden tab holds the show and its music still, and they go on when
    // it shows again.
    const other = await page.context.newPage();
    await other.bringToFront();
    await page.waitFor(() => document.hidden);
    const held = await page.evaluate(() => [window.invitro.shownFrames(), window.invitro.playCursor()]);
    // Time goes by: the front tab draws a second's worth of frames.
    await other.evaluate(() => new Promise((done) => {
      let drawn = 0;
      (function next() { if (++drawn >= 60) done(); else requestAnimationFrame(next); })();
    }));
    assert.deepEqual(
      await page.evaluate(() => [window.invitro.shownFrames(), window.invitro.playCursor()]), held);
    await page.puppeteer.bringToFront();
    await page.waitFor((frame, cursor) =>
      window.invitro.shownFrames() > frame && window.invitro.playCursor() !== cursor, ...held);
    await other.close();

    // Escape ends the show and offers to play again.
    await holdKeyUntil(page, 'Escape', () => window.invitro.state() === 'ended');
    assert.equal(await page.evaluate(() => !document.getElementById('end').hidden), true);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), -1);

    await page.click('#again');
    await waitForState(page, 'running');
    await waitForFrame(page, 2);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('keeps the music whole when the show or the browser stalls', async (t) => {
    const page = await engine().open(`${baseUrl}?frame=0&seed=1`);
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await waitForFrame(page, FirstLoopFrame + 1);
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);
    const stalls = [
      // The show skips its steps while the browser's frames keep coming.
      { call: 'skipSteps', ms: 300 },
      // No browser frames at all, as in a throttled off-screen iframe: the
      // sound output must not replay what it played.
      { call: 'stopFrames', ms: 1500 },
    ];
    for (const { call, ms } of stalls) {
      const before = await page.evaluate((c, m) => {
        const was = [window.invitro.shownFrames(), window.invitro.playCursor()];
        window.stallStarted = performance.now();
        window.invitro[c](m);
        return was;
      }, call, ms);
      // The show goes on once the stall is over, and not before.
      const stalled = await page.waitFor((frame) => window.invitro.shownFrames() > frame &&
        performance.now() - window.stallStarted, before[0]);
      assert.ok(stalled >= ms, `${call}(${ms}) held the show for ${stalled} ms only`);
      assert.equal(await page.evaluate(() => window.invitro.underruns()), 0, `${call}(${ms})`);
      assert.notEqual(await page.evaluate(() => window.invitro.playCursor()), before[1],
        `${call}(${ms}): the song plays on`);
      assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 0);
      assert.equal(await page.evaluate(() => window.invitro.soundState()), 'running');
    }
    t.diagnostic(`Chromium: the longest frame with a refill took ` +
      `${await page.evaluate(() => window.invitro.longestRefillMs())} ms`);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('runs silent where the browser keeps its sound suspended, and says why', async () => {
    // A browser whose autoplay rules hold every sound output suspended.
    const page = await engine().open(baseUrl, { beforeLoad: () => {
      const Opened = window.AudioContext;
      window.AudioContext = window.webkitAudioContext = class extends Opened {
        constructor(...args) {
          super(...args);
          this.suspend();
        }

        resume() { return new Promise(() => {}); }
      };
    } });
    await waitForState(page, 'waiting');
    await clickToStart(page);
    await page.waitFor(() => document.getElementById('sound-note').checkVisibility());
    assert.match(await page.evaluate(() => document.getElementById('sound-note').textContent), /sound/i);
    assert.equal(await page.evaluate(() => window.invitro.soundState()), 'suspended');
    const shown = await page.evaluate(() => window.invitro.shownFrames());
    await waitForFrame(page, shown + 30);
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('says so in a browser without WebAssembly', async () => {
    const page = await engine().open(baseUrl, { beforeLoad: () => { delete window.WebAssembly; } });
    const text = await page.waitFor(() => /WebAssembly/.test(document.body.innerText) &&
      document.body.innerText);
    assert.match(text, /WebAssembly/);
    await page.close();
  });
}

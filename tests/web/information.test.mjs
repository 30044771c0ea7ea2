// The page as the party's front door, in the three engines: the cover names
// the party, its dates and its town before the click; the information
// file's text is in the page, opened by its button or by #information,
// keeps the keys typed there from the show and closes with Escape while the
// show goes on; the tab keeps its title; the site folder that
// scripts/release writes (scripts/lib/site.sh, here with stand-in
// downloads) links each download, which matches SHA256SUMS.  Chromium
// further: axe-core before and after the click and with the information
// open, the keyboard alone, the page without scripts and without
// WebAssembly, a phone held upright and 1920 x 1080, and the first paint
// before the WebAssembly.  Without a browser: the page's HTML is valid, and
// the scripts refuse a bad video address.
//
// Needs: the web build (scripts/build-web): build/web, or INVITRO_WEB_BUILD,
// holding site/ and the CMake folder cmake/.  Starts its own Xvfb and
// PulseAudio server for the engines that need a window.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createInterface } from 'node:readline';
import { HtmlValidate } from 'html-validate';
import { Engines, launch } from './engines.mjs';
import { startSoundServer, startXvfb } from './desktop.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webBuild = path.resolve(process.env.INVITRO_WEB_BUILD || path.join(root, 'build/web'));
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const VideoUrl = 'https://video.example.org/watch?v=pxv&t=0';

function partyFact(key) {
  const found = readFileSync(path.join(root, 'facts/party.txt'), 'utf8')
    .match(new RegExp(`^${key}=(.*)$`, 'm'));
  assert.ok(found, `facts/party.txt states ${key}`);
  return found[1].trim();
}

// The information file the web build wrote (its CMake cache names it).
function informationFile() {
  const cache = readFileSync(path.join(webBuild, 'cmake/CMakeCache.txt'), 'utf8');
  return cache.match(/^INVITRO_INFORMATION_FILE_PATH:INTERNAL=(.*)$/m)[1];
}

function bash(script, ...args) {
  return spawnSync('bash', ['-c', script, 'bash', ...args], { cwd: root, encoding: 'utf8' });
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(root, 'scripts/serve-web'), ['--port', '0', '--dir', dir],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve-web exited with ${code}`)));
    createInterface({ input: child.stdout }).once('line', (line) => resolve({ child, url: line.trim() }));
  });
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const waitForState = (page, state) => page.waitFor((s) => window.invitro.state() === s, state);
const waitForFrame = (page, frame) => page.waitFor((n) => window.invitro.shownFrames() >= n, frame);

// The corner's buttons show while the pointer moves: a WebDriver click
// needs them shown.
async function pressButton(page, selector) {
  await page.evaluate(() => document.getElementById('stage')
    .dispatchEvent(new PointerEvent('pointermove', { bubbles: true })));
  await page.waitFor((s) => Number(getComputedStyle(document.querySelector(s)).opacity) > 0.5, selector);
  await page.click(selector);
}

async function press(page, code) {
  await page.keyDown(code);
  await page.keyUp(code);
}

// A key as the show would act on it: held for ten frames (the show reads
// which keys are down once a frame), then thirty frames for the song to
// switch.  The same press with the information closed switches the song.
async function pressForShow(page, code) {
  await page.keyDown(code);
  const now = await page.evaluate(() => window.invitro.shownFrames());
  await waitForFrame(page, now + 10);
  await page.keyUp(code);
  await waitForFrame(page, now + 40);
}

// The information as the page shows it: open, its text, its links.
function shownInformation(page) {
  return page.evaluate(() => {
    const text = document.getElementById('information-text');
    return { open: window.invitro ? window.invitro.informationOpen() : null,
             visible: text.checkVisibility(),
             text: text.textContent,
             downloads: [...document.querySelectorAll('#downloads li')].map((li) => ({
               text: li.textContent, href: li.querySelector('a').href })),
             video: document.querySelector('#video a')?.href ?? null,
             ogVideo: document.querySelector('meta[property="og:video"]')?.content ?? null };
  });
}

// axe-core's violations, and the rules it could not decide (printed: the
// contrast of text over the running canvas, for one, it leaves to a person).
async function axeViolations(page, t, when) {
  await page.evaluate((source) => { if (!window.axe) (0, eval)(source); }, axeSource);
  const { violations, undecided } = await page.evaluate(async () => {
    const results = await window.axe.run(document);
    return { violations: results.violations.map((v) =>
               `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`),
             undecided: results.incomplete.map((v) => `${v.id} (${v.nodes.length})`) };
  });
  t.diagnostic(`axe-core ${when}: undecided ${undecided.join(', ') || 'none'}`);
  return violations;
}

let information;
let scratch;
let siteDir;
let downloads;
let server;
let xvfb;
let sound;

before(async () => {
  information = readFileSync(informationFile(), 'utf8');
  // The party's site as scripts/release writes it, with stand-in downloads
  // of the release's names and sizes of each range the page names.
  scratch = mkdtempSync(path.join(tmpdir(), 'invitro-site-test-'));
  downloads = [['linux', 1_234_567], ['windows', 45_678], ['web', 999]].map(([kind, size]) => {
    const name = bash('. scripts/lib/common.sh && download_name "$1"', kind).stdout.trim();
    const file = path.join(scratch, 'made', name);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, randomBytes(size));
    return { kind, name, file, size };
  });
  siteDir = path.join(scratch, 'site');
  const written = bash('. scripts/lib/common.sh && . scripts/lib/site.sh && write_site "$@"',
    siteDir, path.join(webBuild, 'cmake'), VideoUrl, ...downloads.map((d) => `${d.kind}=${d.file}`));
  assert.equal(written.status, 0, written.stderr);
  server = await serve(siteDir);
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
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

describe('the page without a browser', () => {
  it('is valid HTML, alone and as the site with downloads and a video', async () => {
    const validator = new HtmlValidate({ extends: ['html-validate:standard'] });
    for (const file of [path.join(webBuild, 'site/invitro.html'), path.join(siteDir, 'invitro.html')]) {
      const report = await validator.validateFile(file);
      const messages = report.results.flatMap((r) => r.messages)
        .map((m) => `${m.line}:${m.column} ${m.ruleId}: ${m.message}`);
      assert.deepEqual(messages, [], `${file} is valid`);
    }
  });

  it('lists no downloads and no video when built alone', () => {
    const page = readFileSync(path.join(webBuild, 'site/invitro.html'), 'utf8');
    assert.doesNotMatch(page, /id="downloads"|og:video|id="video"/);
    assert.match(page, /id="information-text"/);
  });

  it('refuses a bad video address with exit status 2 and says why', () => {
    const bad = ['ftp://video.example.org/a', 'javascript:alert(1)', 'https://', 'video.example.org',
      'https://video.example.org/a b', 'https://video.example.org/"><script>'];
    for (const script of ['scripts/build-web', 'scripts/release']) {
      for (const url of bad) {
        const run = spawnSync(path.join(root, script), ['--video-url', url], { encoding: 'utf8' });
        assert.equal(run.status, 2, `${script} --video-url ${url}`);
        assert.match(run.stderr, /--video-url needs an http:\/\/ or https:\/\/ address/);
      }
      const missing = spawnSync(path.join(root, script), ['--video-url'], { encoding: 'utf8' });
      assert.equal(missing.status, 2, `${script} --video-url without an address`);
    }
  });
});

for (const name of Engines) {
  describe(`the front door in ${name}`, () => {
    let engine;
    before(async () => {
      engine = await launch(name, { display: xvfb.display, env: sound.env });
    });
    after(async () => {
      await engine?.close();
    });

    it('names the party, its dates and its town on the cover, with the keys', async () => {
      const page = await engine.open(server.url);
      const cover = await page.evaluate(() => ({
        party: document.getElementById('party').innerText,
        visible: document.getElementById('party').checkVisibility(),
        hints: document.getElementById('start').textContent }));
      const dates = `${partyFact('PartyFirstDay')} - ${partyFact('PartyLastDay')} ` +
        `${partyFact('PartyMonth')} ${partyFact('PartyYear')}`;
      for (const fact of [partyFact('PartyName'), dates, partyFact('PartyTown'), partyFact('PartyCountry')]) {
        assert.ok(cover.party.toLowerCase().includes(fact.toLowerCase()), `the cover names ${fact}: ${cover.party}`);
      }
      assert.ok(cover.visible);
      assert.match(cover.hints, /sound/);
      assert.match(cover.hints, /F9/);
      assert.match(cover.hints, /F11/);
      assert.match(cover.hints, /hidden songs/);
      await waitForState(page, 'waiting');
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    it('shows the information file over the show, keeps keys from it, closes with Escape', async () => {
      const page = await engine.open(server.url);
      const title = await page.evaluate(() => document.title);
      assert.match(title, new RegExp(partyFact('PartyName')));
      await waitForState(page, 'waiting');
      await page.click('#start');
      await waitForState(page, 'running');
      await page.waitFor(() => window.invitro.playingSlot() === 0);
      // The window's empty title does not reach the tab.
      assert.equal(await page.evaluate(() => document.title), title);
      // The show takes keys (it leaves them alone for a while at first):
      // Z, held until it does, switches to song 1.
      await page.keyDown('KeyZ');
      await page.waitFor(() => window.invitro.playingSlot() === 1);
      await page.keyUp('KeyZ');

      await pressButton(page, '#information-button');
      const shown = await shownInformation(page);
      assert.equal(shown.open, true);
      assert.equal(shown.visible, true);
      assert.equal(shown.text, information, 'the information is the file, byte for byte');
      // Hidden songs' keys pressed in the open information start no song.
      for (const code of ['KeyE', 'KeyP', 'Enter']) {
        await pressForShow(page, code);
        assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 1, `${code} started no song`);
      }

      // Escape closes it first; the show goes on, and takes keys again.
      await press(page, 'Escape');
      await page.waitFor(() => !window.invitro.informationOpen());
      assert.equal(await page.evaluate(() => window.invitro.state()), 'running');
      await pressForShow(page, 'KeyE');
      assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 2, 'E switched the song');
      assert.equal(await page.evaluate(() => document.title), title);
      assert.deepEqual(await page.errors(), []);
      await page.close();
    });

    it('opens on the information from #information, the cover behind it', async () => {
      const page = await engine.open(`${server.url}#information`);
      await page.waitFor(() => window.invitro.informationOpen());
      assert.equal((await shownInformation(page)).visible, true);
      await waitForState(page, 'waiting');
      await page.click('#close-information');
      await page.waitFor(() => !window.invitro.informationOpen());
      assert.equal(await page.evaluate(() => document.getElementById('start-text').checkVisibility()), true);
      await page.close();
    });

    it('links each download of the site, its size and system, as SHA256SUMS says', async () => {
      const page = await engine.open(`${server.url}#information`);
      await page.waitFor(() => window.invitro.informationOpen());
      const shown = await shownInformation(page);
      assert.equal(shown.video, VideoUrl);
      assert.equal(shown.ogVideo, VideoUrl);
      const fetched = async (href) => {
        const response = await fetch(href);
        assert.equal(response.status, 200, `${href} resolves`);
        return Buffer.from(await response.arrayBuffer());
      };
      const sums = shown.downloads.find((d) => d.href.endsWith('/SHA256SUMS'));
      assert.ok(sums, 'the page links SHA256SUMS');
      const listed = new Map((await fetched(sums.href)).toString('utf8').trim().split('\n')
        .map((line) => line.split(/ [ *]/).reverse()));
      const systems = { linux: /Linux/, windows: /Windows/, web: /web browser/ };
      const sizes = { linux: '1.2 MB', windows: '45.7 kB', web: '999 bytes' };
      for (const download of downloads) {
        const link = shown.downloads.find((d) => decodeURIComponent(d.href).endsWith(`/${download.name}`));
        assert.ok(link, `the page links ${download.name}`);
        assert.match(link.text, systems[download.kind]);
        assert.ok(link.text.includes(sizes[download.kind]), `${link.text} says ${sizes[download.kind]}`);
        const bytes = await fetched(link.href);
        assert.equal(bytes.length, download.size);
        assert.equal(sha256(bytes), listed.get(download.name), `${download.name} matches SHA256SUMS`);
      }
      assert.equal(listed.size, downloads.length);
      await page.close();
    });

    if (name === 'chromium') chromiumChecks(() => engine);
  });
}

function chromiumChecks(engine) {
  it('paints the cover before the WebAssembly is ready, from disk and from a server', async (t) => {
    // What a visitor waits for: the first paint and "click to start".
    const pageFile = pathToFileURL(path.join(siteDir, 'invitro.html')).href;
    for (const [where, url] of [['file://', pageFile], ['a local server', server.url]]) {
      const times = [];
      for (let load = 1; load <= 3; ++load) {
        const page = await engine().open(url);
        await waitForState(page, 'waiting');
        times.push(await page.waitFor(() => {
          const paint = performance.getEntriesByName('first-contentful-paint')[0];
          const ready = performance.getEntriesByName('invitro-click-to-start')[0];
          return paint && ready && `${Math.round(paint.startTime)} / ${Math.round(ready.startTime)} ms`;
        }));
        await page.close();
      }
      t.diagnostic(`Chromium from ${where}: first contentful paint / "click to start": ${times.join(', ')}`);
    }
    // A WebAssembly that never compiles: the page paints the cover, which
    // names the party, all the same.
    const page = await engine().open(server.url, { beforeLoad: () => {
      WebAssembly.instantiate = () => new Promise(() => {});
      WebAssembly.instantiateStreaming = () => new Promise(() => {});
    } });
    await page.waitFor(() => performance.getEntriesByName('first-contentful-paint').length > 0);
    assert.equal(await page.evaluate(() => window.invitro.state()), 'loading');
    const box = await page.evaluate(() => {
      const name = document.querySelector('#party .name').getBoundingClientRect();
      return { x: Math.floor(name.x), y: Math.floor(name.y), width: Math.floor(name.width),
               height: Math.floor(name.height) };
    });
    const shot = await page.screenshot();
    let lit = 0;
    for (let y = box.y; y < box.y + box.height; ++y) {
      for (let x = box.x; x < box.x + box.width; ++x) {
        if (shot.data[(y * shot.width + x) * 4] > 128) ++lit;
      }
    }
    assert.ok(lit > 100, `the party's name is drawn while the WebAssembly loads (${lit} light pixels)`);
    await page.close();
  });

  // The rules axe-core runs by default (WCAG A and AA and its best
  // practices) all hold: none is left out.
  it('has no accessibility violation before the click, after it and with the information open', async (t) => {
    const page = await engine().open(server.url, { width: 1280, height: 800 });
    await waitForState(page, 'waiting');
    assert.deepEqual(await axeViolations(page, t, 'before the click'), [], 'before the click');
    await page.click('#start');
    await waitForFrame(page, 30);
    assert.deepEqual(await axeViolations(page, t, 'with the show running'), [], 'with the show running');
    await pressButton(page, '#information-button');
    await page.waitFor(() => window.invitro.informationOpen());
    assert.deepEqual(await axeViolations(page, t, 'with the information open'), [],
      'with the information open');
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('is used with the keyboard alone, the focus visible', async () => {
    const page = await engine().open(server.url);
    await waitForState(page, 'waiting');
    const focused = () => page.evaluate(() => {
      const element = document.activeElement;
      return { id: element.id, outline: getComputedStyle(element).outlineStyle,
               canvasName: document.getElementById('canvas').getAttribute('aria-label') };
    });
    await press(page, 'Tab');
    const first = await focused();
    assert.equal(first.id, 'start-text');
    assert.notEqual(first.outline, 'none', 'the focus is visible');
    assert.match(first.canvasName, /invitation intro/);
    await press(page, 'Enter');
    await waitForState(page, 'running');
    await page.waitFor(() => window.invitro.playingSlot() === 0);
    // The show takes keys: Z, held until it does, switches to song 1.
    await page.keyDown('KeyZ');
    await page.waitFor(() => window.invitro.playingSlot() === 1);
    await page.keyUp('KeyZ');
    // Tab reaches the corner's buttons while the show runs.
    const reached = [];
    for (let i = 0; i < 4 && !reached.includes('information-button'); ++i) {
      await press(page, 'Tab');
      const now = await focused();
      assert.notEqual(now.outline, 'none', `the focus on ${now.id} is visible`);
      reached.push(now.id);
    }
    assert.deepEqual(reached, ['pixels', 'fullscreen', 'information-button']);
    // Enter presses the button, and starts no hidden song (Enter is one).
    await pressForShow(page, 'Enter');
    await page.waitFor(() => window.invitro.informationOpen());
    assert.equal(await page.evaluate(() => document.activeElement.id), 'information');
    await press(page, 'Escape');
    await page.waitFor(() => !window.invitro.informationOpen() &&
      document.activeElement.id === 'information-button');
    assert.equal(await page.evaluate(() => window.invitro.playingSlot()), 1, 'Enter started no song');
    assert.deepEqual(await page.errors(), []);
    await page.close();
  });

  it('shows the information and the downloads without scripts and without WebAssembly', async () => {
    // Without scripts the page runs none of puppeteer's either: it is read
    // through the browser's own view of the document, where an element
    // shows when it has a box.
    const page = await engine().open(server.url, { scripts: false });
    const cdp = await page.puppeteer.createCDPSession();
    const { root: doc } = await cdp.send('DOM.getDocument', { depth: -1 });
    const nodes = async (selector) =>
      (await cdp.send('DOM.querySelectorAll', { nodeId: doc.nodeId, selector })).nodeIds;
    const shownNodes = async (selector) => (await Promise.all((await nodes(selector)).map((nodeId) =>
      cdp.send('DOM.getBoxModel', { nodeId }).then(() => true, () => false)))).filter(Boolean).length;
    const [pre] = await nodes('#information-text');
    const markup = (await cdp.send('DOM.getOuterHTML', { nodeId: pre })).outerHTML;
    const text = markup.replace(/^<pre[^>]*>/, '').replace(/<\/pre>$/, '')
      .replaceAll('&lt;', '<').replaceAll('&gt;', '>').replaceAll('&amp;', '&');
    assert.equal(text, information, 'without scripts: the information is the file');
    assert.equal(await shownNodes('#information-text'), 1, 'without scripts: the information shows');
    assert.equal(await shownNodes('#downloads a'), downloads.length + 1,
      'without scripts: the downloads and SHA256SUMS show');
    assert.equal(await shownNodes('#party'), 1, 'without scripts: the cover names the party');
    assert.equal(await shownNodes('noscript p'), 1, 'without scripts: the page says the show needs them');
    assert.equal(await shownNodes('#canvas'), 0);
    await page.close();

    const bare = await engine().open(server.url, { beforeLoad: () => { delete window.WebAssembly; } });
    await bare.waitFor(() => window.invitro.informationOpen());
    const shown = await bare.evaluate(() => ({
      text: document.getElementById('information-text').textContent,
      visible: document.getElementById('information-text').checkVisibility(),
      downloads: [...document.querySelectorAll('#downloads a')].filter((a) => a.checkVisibility()).length,
      said: document.body.innerText }));
    assert.equal(shown.visible, true, 'without WebAssembly: the information shows');
    assert.equal(shown.text, information);
    assert.equal(shown.downloads, downloads.length + 1, 'without WebAssembly: the downloads show');
    assert.match(shown.said, /needs WebAssembly/);
    await bare.close();
  });

  it('fits the information on a phone held upright and on 1920 x 1080', async () => {
    const lines = information.split('\n').length - 1;
    const cases = [
      { what: 'a phone held upright', width: 390, height: 844, ratio: 3, wraps: true },
      { what: '1920 x 1080', width: 1920, height: 1080, ratio: 1, wraps: false },
    ];
    for (const c of cases) {
      const page = await engine().open(`${server.url}#information`, c);
      await page.waitFor(() => window.invitro.informationOpen());
      const fit = await page.evaluate(() => {
        const text = document.getElementById('information-text');
        const sheet = document.querySelector('#information .sheet').getBoundingClientRect();
        const close = document.getElementById('close-information').getBoundingClientRect();
        return { overflow: text.scrollWidth - text.clientWidth, sheetRight: sheet.right,
                 sheetWidth: sheet.width, closeRight: close.right, closeTop: close.top,
                 fontSize: parseFloat(getComputedStyle(text).fontSize),
                 rows: Math.round(text.getBoundingClientRect().height /
                                  parseFloat(getComputedStyle(text).lineHeight)) };
      });
      assert.ok(fit.overflow <= 0, `${c.what}: the text runs ${fit.overflow} px past its box`);
      assert.ok(fit.sheetRight <= c.width && fit.closeRight <= c.width && fit.closeTop >= 0,
        `${c.what}: the information and its close button lie on the screen: ${JSON.stringify(fit)}`);
      assert.ok(fit.fontSize >= 12, `${c.what}: ${fit.fontSize} px text`);
      if (c.wraps) {
        assert.ok(fit.rows > lines, `${c.what}: the long lines wrap`);
      } else {
        assert.equal(fit.rows, lines, `${c.what}: the file's 78 columns fit, no line wraps`);
        assert.ok(fit.sheetWidth < c.width * 0.6, `${c.what}: the show stays in view beside it`);
      }
      await page.close();
    }
  });
}

// The three browser engines behind one small interface, so that the page's
// checks are written once:
//   const engine = await launch('chromium' | 'firefox' | 'webkit', { display, env });
//   const page = await engine.open(url, { width, height, ratio });
//     (Chromium and Firefox also take beforeLoad, a script run before the
//     page's own, and scripts: false, the page with its scripts switched off)
//   page.evaluate(fn, ...args), page.waitFor(fn, ...args), page.click(selector),
//   page.keyDown(code), page.keyUp(code), page.screenshot(), page.setViewport(...),
//   page.errors(), page.close(); engine.close().
// Functions given to evaluate and waitFor run in the page: they see only
// their arguments.  Key codes are KeyboardEvent.code names ('KeyZ', 'Escape').
//
// Chromium: Debian's chromium through puppeteer-core, headless (which has
// WebGL).  Firefox: firefox-esr through puppeteer-core over WebDriver BiDi,
// with a window on the given X display (headless Firefox has no WebGL here).
// WebKit: WebKitWebDriver over plain WebDriver, which starts MiniBrowser with
// a window on the X display (MiniBrowser has no headless mode).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

export const Engines = ['chromium', 'firefox', 'webkit'];

// Generous: the machine may be busy, and every wait ends as soon as its
// condition holds.
export const Patience = 180_000;
// How often a wait looks at its condition in the page.  Not animation
// frames: a test may hold them back.
const PollMs = 20;

const Programs = {
  chromium: process.env.INVITRO_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.INVITRO_FIREFOX || '/usr/bin/firefox-esr',
  webkitDriver: process.env.INVITRO_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver',
  miniBrowser: process.env.INVITRO_MINIBROWSER ||
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
};

export async function launch(name, { display, env = {} } = {}) {
  const environment = { ...process.env, ...env, NO_AT_BRIDGE: '1' };
  if (display) environment.DISPLAY = display;
  if (name === 'chromium') return launchPuppeteer(name, environment, {
    browser: 'chrome', executablePath: Programs.chromium, headless: true,
    userDataDir: mkdtempSync(path.join(tmpdir(), 'invitro-chromium-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  if (name === 'firefox') {
    if (!display) throw new Error('Firefox needs an X display here (it has no WebGL headless)');
    return launchPuppeteer(name, environment, {
      browser: 'firefox', executablePath: Programs.firefox, headless: false });
  }
  if (name === 'webkit') {
    if (!display) throw new Error('MiniBrowser needs an X display (it has no headless mode)');
    return launchWebKit(environment);
  }
  throw new Error(`no such engine: ${name}`);
}

// --- Chromium and Firefox: puppeteer-core --------------------------------

async function launchPuppeteer(name, env, options) {
  const browser = await puppeteer.launch({ ...options, env });
  return {
    name,
    async open(url, { width = 800, height = 600, ratio = 1, beforeLoad, scripts = true } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      if (!scripts) await page.setJavaScriptEnabled(false);
      const errors = [];
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      page.on('pageerror', (error) => errors.push(String(error)));
      if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
      const response = await page.goto(url, { waitUntil: 'load' });
      return {
        puppeteer: page,
        context,
        response,
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        async waitFor(fn, ...args) {
          const handle = await page.waitForFunction(fn, { timeout: Patience, polling: PollMs }, ...args);
          return handle.jsonValue();
        },
        click: (selector) => page.click(selector),
        keyDown: (code) => page.keyboard.down(code),
        keyUp: (code) => page.keyboard.up(code),
        setViewport: (w, h, r = 1) => page.setViewport({ width: w, height: h, deviceScaleFactor: r }),
        // The page's viewport as the screen shows it, in device pixels.
        async screenshot() {
          return PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
        },
        errors: async () => [...errors],
        close: () => context.close(),
      };
    },
    async close() {
      const dataDir = options.userDataDir;
      await browser.close();
      if (dataDir) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// --- WebKit: WebKitWebDriver over plain WebDriver ------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebDriver's codes for the keys the tests press.
const WebDriverKeys = { Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', F9: '\uE039', F10: '\uE03A' };
function webDriverKey(code) {
  if (WebDriverKeys[code]) return WebDriverKeys[code];
  const letter = code.match(/^Key([A-Z])$/);
  if (letter) return letter[1].toLowerCase();
  const digit = code.match(/^Digit([0-9])$/);
  if (digit) return digit[1];
  throw new Error(`no WebDriver key for ${code}`);
}

// The script that runs fn in the page with the given arguments; async
// scripts end by calling the last argument.
function source(fn) {
  return `return (${fn}).apply(null, arguments);`;
}

// Plain WebDriver offers no page errors: the page collects its own from the
// moment it has loaded (a fault before that shows as a page that never gets
// to 'waiting').
const CollectErrors = () => {
  window.testErrors = [];
  window.addEventListener('error', (event) => window.testErrors.push(String(event.message)));
  window.addEventListener('unhandledrejection', (event) => window.testErrors.push(String(event.reason)));
  const error = console.error;
  console.error = (...args) => { window.testErrors.push(args.join(' ')); error(...args); };
};

async function launchWebKit(env) {
  const port = await freePort();
  const driver = spawn(Programs.webkitDriver, [`--port=${port}`], { env, stdio: 'ignore' });
  let exited = null;
  driver.on('exit', (code) => { exited = code; });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, where, body) {
    if (exited !== null) throw new Error(`WebKitWebDriver exited with ${exited}`);
    const response = await fetch(base + where, {
      method, headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${method} ${where}: ${answer.value?.error}: ${answer.value?.message}`);
    }
    return answer.value;
  }
  const started = Date.now();
  for (;;) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (error) {
      if (exited !== null || Date.now() - started > Patience) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));  // the poll's interval
  }
  const session = await call('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: Programs.miniBrowser, args: ['--automation'] },
  } } });
  const at = `/session/${session.sessionId}`;
  await call('POST', `${at}/timeouts`, { script: Patience, pageLoad: Patience });
  const evaluate = (fn, ...args) => call('POST', `${at}/execute/sync`, { script: source(fn), args });
  const keyAction = (type, code) => call('POST', `${at}/actions`, {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type, value: webDriverKey(code) }] }] });

  // The window's size for a viewport of width x height, found by asking
  // the page what it got (the window's toolbar takes its share).
  async function setViewport(width, height, ratio = 1) {
    if (ratio !== 1) throw new Error(`MiniBrowser on Xvfb shows at ratio 1 only, not ${ratio}`);
    let rect = { width, height };
    for (let attempt = 0; attempt < 3; ++attempt) {
      await call('POST', `${at}/window/rect`, rect);
      const [w, h] = await evaluate(() => [window.innerWidth, window.innerHeight]);
      if (w === width && h === height) return;
      rect = { width: rect.width + width - w, height: rect.height + height - h };
    }
    const got = await evaluate(() => [window.innerWidth, window.innerHeight]);
    throw new Error(`MiniBrowser's viewport stays ${got.join(' x ')}, not ${width} x ${height}`);
  }

  return {
    name: 'webkit',
    // One window, reused: each open is a new document in it.
    async open(url, { width = 800, height = 600, ratio = 1, beforeLoad } = {}) {
      if (beforeLoad) throw new Error('plain WebDriver cannot run a script before the page');
      await call('POST', `${at}/url`, { url });
      await evaluate(CollectErrors);
      await setViewport(width, height, ratio);
      return {
        evaluate,
        async waitFor(fn, ...args) {
          return call('POST', `${at}/execute/async`, {
            script: `const done = arguments[arguments.length - 1];
              const test = (${fn});
              const args = Array.prototype.slice.call(arguments, 0, -1);
              (function poll() {
                let value;
                try {
                  value = test.apply(null, args);
                } catch (error) {
                  value = false;  // not yet: what it reads is still being set up
                }
                if (value) done(value); else setTimeout(poll, ${PollMs});
              })();`,
            args });
        },
        async click(selector) {
          const element = await call('POST', `${at}/element`, { using: 'css selector', value: selector });
          await call('POST', `${at}/element/${Object.values(element)[0]}/click`, {});
        },
        keyDown: (code) => keyAction('keyDown', code),
        keyUp: (code) => keyAction('keyUp', code),
        setViewport,
        async screenshot() {
          return PNG.sync.read(Buffer.from(await call('GET', `${at}/screenshot`), 'base64'));
        },
        errors: () => evaluate(() => window.testErrors || ['the page lost its error list']),
        close: () => call('POST', `${at}/url`, { url: 'about:blank' }),
      };
    },
    async close() {
      try {
        await call('DELETE', at);
      } finally {
        await new Promise((resolve) => {
          if (exited !== null) resolve();
          driver.once('exit', resolve);
          driver.kill();
        });
      }
    },
  };
}

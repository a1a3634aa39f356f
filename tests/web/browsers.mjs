// browsers.mjs - the three engines behind one small face, for page.test.mjs: Debian's Chromium
// (headless, also as a phone) and Firefox ESR driven by puppeteer-core (Firefox over WebDriver
// BiDi, on a private Xvfb, with a PulseAudio null sink for its sound), and WebKitGTK's
// MiniBrowser through WebKitWebDriver on a private Xvfb. Every process started here is ended
// by its own id when the browser is closed.
//
// A browser has: goto(url), run(fn, ...args) (fn's source run in the page; plain values in
// and out), waitFor(fn, ...args), gesture(x, y) (the start its users make: a mouse click, or
// a finger's tap on a phone), pointerMove(x, y), clickOn(selector), typeInto(selector, text),
// pressKey(key) (a key's name, or modifiers before it: "Shift+Tab"), screenshot() (PNG bytes
// of the viewport), close(). serveSite(scratch) serves the build for them. The option
// timeZone runs the browser with it in TZ, as a visitor's system would set it.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const engines = {
  chromium: { label: 'Chromium', open: (scratch, options) => openPuppeteer('chrome', scratch, options) },
  phonePortrait: { label: 'phone (portrait)', open: (scratch, options) => openPuppeteer('chrome', scratch, { ...options, phone: { width: 390, height: 844 } }) },
  phoneLandscape: { label: 'phone (landscape)', open: (scratch, options) => openPuppeteer('chrome', scratch, { ...options, phone: { width: 844, height: 390 } }) },
  firefox: { label: 'Firefox', open: (scratch, options) => openPuppeteer('firefox', scratch, options) },
  webkit: { label: 'WebKit', open: (scratch, options) => openWebKit(scratch, options) },
};

function endProcess(child) {
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
}

const root = path.resolve(import.meta.dirname, '../..');

// A site in which the build (build-web/) sits two levels down, as a site might publish it,
// with the test's instrument as the first script of the page's head (its page alone, without
// the build's compressed copies of it), served on localhost
// (web/serve.py); `end` ends the server.
export async function serveSite(scratch) {
  const webDir = path.join(root, 'build-web');
  const site = path.join(scratch, 'greetings', 'new-year');
  fs.mkdirSync(site, { recursive: true });
  for (const name of fs.readdirSync(webDir)) {
    if (!name.startsWith('index.html')) fs.symlinkSync(path.join(webDir, name), path.join(site, name));
  }
  fs.copyFileSync(path.join(import.meta.dirname, 'instrument.js'), path.join(site, 'instrument.js'));
  const page = fs.readFileSync(path.join(webDir, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(site, 'index.html'), page.replace('<head>', '<head>\n<script src="instrument.js"></script>'));
  const server = spawn(path.join(root, 'web/serve.py'), [scratch], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(line.toString().trim()));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  return { url: address + 'greetings/new-year/', end: () => endProcess(server) };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(check, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

// A private Xvfb: its display number is read from the file descriptor it writes it to.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once('data', (data) => resolve(':' + data.toString().trim()));
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { xvfb, display };
}

// A PulseAudio daemon of its own with a null sink, in a private runtime folder.
async function startPulse(scratch) {
  const runtime = path.join(scratch, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, HOME: scratch };
  await new Promise((resolve, reject) => {
    const daemon = spawn('pulseaudio', ['--daemonize=yes', '--exit-idle-time=-1', '-n',
      '--load=module-null-sink sink_name=null', '--load=module-native-protocol-unix', '--use-pid-file=yes'],
    { env, stdio: 'ignore' });
    daemon.once('exit', (code) => (code === 0 ? resolve() : reject(new Error('pulseaudio did not start'))));
  });
  const pid = Number(await until(() => {
    try { return fs.readFileSync(path.join(runtime, 'pulse/pid'), 'utf8').trim(); } catch { return ''; }
  }, 'the PulseAudio pid'));
  return { runtime, end: () => { try { process.kill(pid, 'SIGKILL'); } catch { /* ended already */ } } };
}

const zoned = (env, timeZone) => (timeZone ? { ...env, TZ: timeZone } : env);

async function openPuppeteer(product, scratch, { soundWithoutGesture = false, extraArgs = [], phone = null, timeZone = null } = {}) {
  const ends = [];
  let launch;
  if (product === 'chrome') {
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
      '--no-first-run', '--no-default-browser-check', '--disable-extensions', ...extraArgs];
    if (soundWithoutGesture) args.push('--autoplay-policy=no-user-gesture-required');
    if (process.getuid() === 0) args.push('--no-sandbox');
    launch = { browser: 'chrome', executablePath: process.env.CHROMIUM || '/usr/lib/chromium/chromium', headless: true,
      userDataDir: path.join(scratch, 'profile'), args, env: zoned(process.env, timeZone) };
  } else {
    // Firefox's headless mode gets no WebGL here: it draws on a display of its own.
    const { xvfb, display } = await startXvfb();
    ends.push(() => endProcess(xvfb));
    const pulse = await startPulse(scratch);
    ends.push(pulse.end);
    launch = { browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: false,
      userDataDir: path.join(scratch, 'profile'),
      env: zoned({ ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: pulse.runtime, HOME: scratch }, timeZone),
      extraPrefsFirefox: { 'media.autoplay.default': soundWithoutGesture ? 0 : 1, 'media.autoplay.blocking_policy': 0 } };
  }
  let browser;
  try {
    browser = await puppeteer.launch(launch);
  } catch (error) {
    for (const end of ends) end();
    throw error;
  }
  const child = browser.process();
  const page = (await browser.pages())[0] || await browser.newPage();
  if (phone) {
    await page.emulate({ viewport: { ...phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: phone.width > phone.height },
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36' });
  } else {
    await page.setViewport({ width: 960, height: 540 });
  }
  return {
    page,
    goto: (url) => page.goto(url),
    run: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor: (fn, ...args) => page.waitForFunction(fn, { timeout: 20000, polling: 50 }, ...args),
    gesture: (x, y) => (phone ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
    pointerMove: (x, y) => (phone ? page.touchscreen.tap(x, y) : page.mouse.move(x, y)),
    clickOn: (selector) => (phone ? page.tap(selector) : page.click(selector)),
    typeInto: (selector, text) => page.type(selector, text),
    pressKey: async (keys) => {
      const [key, ...held] = keys.split('+').reverse();
      for (const modifier of held) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of held) await page.keyboard.up(modifier);
    },
    screenshot: () => page.screenshot(),
    close: async () => {
      await browser.close().catch(() => {});
      endProcess(child);
      for (const end of ends) end();
    },
  };
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// The keys WebDriver names by code point.
const webDriverKeys = { Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Escape: '\uE00C' };

// A W3C WebDriver session over HTTP: WebKitWebDriver starts the MiniBrowser in automation mode.
async function openWebKit(scratch, { timeZone = null } = {}) {
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  const driver = spawn(process.env.WEBKITWEBDRIVER || 'WebKitWebDriver', ['--port=' + port],
    { env: zoned({ ...process.env, DISPLAY: display, HOME: scratch }, timeZone), stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, where, body) => {
    const response = await fetch(base + where, { method, headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const reply = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${where}: ${reply.value && reply.value.message}`);
    return reply.value;
  };
  let session;
  try {
    await until(async () => fetch(base + '/status').then((r) => r.ok, () => false), 'WebKitWebDriver');
    session = await call('POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
      binary: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', args: ['--automation'] } } } });
  } catch (error) {
    endProcess(driver);
    endProcess(xvfb);
    throw error;
  }
  const s = (where) => `/session/${session.sessionId}${where}`;
  await call('POST', s('/window/rect'), { width: 960, height: 640 });
  const run = (fn, ...args) => call('POST', s('/execute/sync'), { script: `return (${fn}).apply(null, arguments);`, args });
  const element = async (selector) => Object.values(await call('POST', s('/element'), { using: 'css selector', value: selector }))[0];
  const pointer = (actions) => call('POST', s('/actions'), { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  const at = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' });
  return {
    goto: (url) => call('POST', s('/url'), { url }),
    run,
    waitFor: (fn, ...args) => until(() => run(fn, ...args), 'the page: ' + fn),
    gesture: (x, y) => pointer([at(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]),
    pointerMove: (x, y) => pointer([at(x, y)]),
    clickOn: async (selector) => call('POST', s(`/element/${await element(selector)}/click`), {}),
    typeInto: async (selector, text) => call('POST', s(`/element/${await element(selector)}/value`), { text }),
    pressKey: (keys) => {
      const [key, ...held] = keys.split('+').reverse().map((name) => webDriverKeys[name] || name);
      const press = [...held.map((value) => ({ type: 'keyDown', value })), { type: 'keyDown', value: key },
        { type: 'keyUp', value: key }, ...held.map((value) => ({ type: 'keyUp', value }))];
      return call('POST', s('/actions'), { actions: [{ type: 'key', id: 'keys', actions: press }] });
    },
    screenshot: async () => Buffer.from(await call('GET', s('/screenshot')), 'base64'),
    close: async () => {
      await call('DELETE', s('')).catch(() => {});
      endProcess(driver);
      endProcess(xvfb);
    },
  };
}

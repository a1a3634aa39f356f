// page.test.mjs - the browser build (build-web/) against the native one (build/), in node and in
// a real headless Chromium driven by puppeteer-core. Run by scripts/web-test after both builds.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const root = path.resolve(import.meta.dirname, '../..');
const webDir = path.join(root, 'build-web');
const buildDir = path.join(root, 'build');
const chromium = process.env.CHROMIUM || '/usr/lib/chromium/chromium';
const title = fs.readFileSync(path.join(buildDir, 'generated/buildinfo.h'), 'utf8').match(/#define RUVO_TITLE "(.*)"/)[1];

test('ruvo-trace.js prints exactly what the native ruvo-trace prints', (t) => {
  const options = { maxBuffer: 256 << 20 };
  const greeting = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-trace-')), 'greeting.txt');
  t.after(() => fs.rmSync(path.dirname(greeting), { recursive: true, force: true }));
  const scripts = path.join(path.dirname(greeting), 'scripts.txt');
  fs.writeFileSync(greeting, 'Grüße aus Köln, Æsa! «Þór» — 5 € …\n');
  fs.writeFileSync(scripts, 'С Новым годом 新年快乐 Chúc mừng năm mới سنة سعيدة नमस्ते สวัสดี 새해 🎆👍🏽🇵🇱\n');
  for (const args of [['120000'], ['--greeting', greeting, '120000'], ['--greeting', scripts, '60000'],
    ['--greeting', scripts, '--text']]) {
    const web = execFileSync('node', [path.join(webDir, 'ruvo-trace.js'), ...args], options);
    const native = execFileSync(path.join(buildDir, 'ruvo-trace'), args, options);
    assert.ok(web.length > 0 && web.equals(native), 'the traces differ: ' + args.join(' '));
  }
});

// The first tick that plays a hit, from the native trace.
function firstHitTick() {
  const trace = execFileSync(path.join(buildDir, 'ruvo-trace'), ['2000'], { encoding: 'utf8' });
  return Number(trace.match(/^(\d+) hit /m)[1]);
}

// Serves a folder in which the build sits two levels down, as a site might publish it.
async function startServer(scratch) {
  const site = path.join(scratch, 'site');
  fs.mkdirSync(path.join(site, 'greetings'), { recursive: true });
  fs.symlinkSync(webDir, path.join(site, 'greetings', 'new-year'));
  const server = spawn(path.join(root, 'web/serve.py'), [site], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (line) => resolve(line.toString().trim()));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  return { server, url: address + 'greetings/new-year/' };
}

function endProcess(child) {
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
}

function decodePng(bytes) {
  return PNG.sync.read(Buffer.from(bytes));
}

// Pixels whose brightest channel differs by more than `step`, and the mean difference.
function comparePictures(a, b) {
  let far = 0, sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 48) ++far;
  }
  const pixels = a.data.length / 4;
  return { farShare: far / pixels, meanDifference: sum / (pixels * 3) };
}

// The discs' blue, strong against the pale layers.
function discPixels(picture) {
  let n = 0;
  for (let i = 0; i < picture.data.length; i += 4) {
    const [r, g, b] = picture.data.subarray(i, i + 3);
    if (b > 160 && b > r + 80 && b > g + 30) ++n;
  }
  return n;
}

// A local server and a headless Chromium with a new empty profile, both ended (by their
// process) when the test ends, and a 960 x 540 page of the build, instrumented before its
// scripts run; `problems` collects every page error, console error and failed request.
async function openPage(t, { soundWithoutGesture, extraArgs = [] }) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-web-'));
  const { server, url } = await startServer(scratch);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--no-first-run', '--no-default-browser-check',
    '--disable-extensions'];
  if (soundWithoutGesture) args.push('--autoplay-policy=no-user-gesture-required');
  args.push(...extraArgs);
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: path.join(scratch, 'profile'), args,
  });
  t.after(async () => {
    const child = browser.process();
    await browser.close().catch(() => {});
    endProcess(child);
    endProcess(server);
    fs.rmSync(scratch, { recursive: true, force: true });
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 540 });
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  await page.evaluateOnNewDocument(fs.readFileSync(path.join(import.meta.dirname, 'instrument.js'), 'utf8'));
  await page.goto(url);
  return { page, problems, scratch };
}

// The page's clock is the test's: frame k runs at 20 k ms (+0.5, so that the program's whole
// milliseconds never sit on an edge). The five black frames end with a 1 ms wait, so the
// hold starts at 101 ms and ends with the frame at 5101 ms, which takes the start time.
const holdStart = 101, start = holdStart + 5000;
// The picture compared: after the intro, with the first letters on their way down.
const shown = 12005;
const frameRunner = (page) => (ms) => page.evaluate((v) => window.__frame(v), ms + 0.5);
async function blackFrames(frame) {
  for (let k = 1; k <= 5; ++k) await frame(20 * k);
}
// From the start up to `until` ms after it, 250 ms a frame (the loop drops lags over 1 s).
async function runTo(frame, until) {
  await frame(start);
  for (let e = 250; e <= until; e = e === until - until % 250 ? until : e + 250) await frame(start + e);
}

// The page against the desktop's drawing of the same moment (web-reference, with the same
// greeting options).
async function assertLooksAsOnTheDesktop(t, page, scratch, options) {
  const picture = decodePng(await page.screenshot());
  const referenceFile = path.join(scratch, 'reference.png');
  execFileSync(path.join(buildDir, 'web-reference'), [...options, String(shown), referenceFile],
    { cwd: buildDir, stdio: 'ignore' });
  const reference = decodePng(fs.readFileSync(referenceFile));
  const { farShare, meanDifference } = comparePictures(picture, reference);
  t.diagnostic(`pixels far from the desktop's: ${(farShare * 100).toFixed(3)} %, mean difference ${meanDifference.toFixed(2)}`);
  const discs = discPixels(picture), referenceDiscs = discPixels(reference);
  t.diagnostic(`disc pixels: ${discs} in the page, ${referenceDiscs} on the desktop`);
  assert.ok(referenceDiscs > 1000 && Math.abs(discs - referenceDiscs) < referenceDiscs * 0.1);
  // Software rasterisers differ at edges; the picture one tick later is 0.3 % far already.
  assert.ok(farShare < 0.002 && meanDifference < 1, 'the picture differs from the desktop\'s');
}

test('without leave to play sound, the page waits for a click', async (t) => {
  const { page, problems } = await openPage(t, { soundWithoutGesture: false });
  await page.waitForFunction(() => window.Module && window.Module.calledRun, { timeout: 20000, polling: 50 });
  assert.equal(await page.$eval('#prompt', (p) => p.hidden ? '' : p.textContent), 'click or press a key to start');
  assert.equal(await page.evaluate(() => window.__pending()), 0, 'the program started unasked');
  await page.mouse.click(480, 270);
  await page.waitForFunction(() => window.__pending() > 0, { timeout: 20000, polling: 50 });
  assert.equal(await page.$eval('#prompt', (p) => p.hidden), true);

  // The 16:9 picture sits in the middle of a wider or taller window, with bars; a double
  // click fills the screen with it.
  const box = () => page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  await page.setViewport({ width: 1200, height: 540 });
  assert.deepEqual(await box(), [120, 0, 960, 540]);
  await page.setViewport({ width: 960, height: 740 });
  assert.deepEqual(await box(), [0, 100, 960, 540]);
  await page.mouse.click(480, 370, { count: 2 });
  await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage',
    { timeout: 5000, polling: 50 });
  assert.deepEqual(problems, []);
});

test('the page plays the piece in headless Chromium as the desktop does', async (t) => {
  const { page, problems, scratch } = await openPage(t, { soundWithoutGesture: true });
  // The browser lets sound play without a gesture, so the piece starts at once.
  await page.waitForFunction(() => window.__pending() > 0, { timeout: 20000, polling: 50 });
  assert.equal(await page.title(), title);
  assert.equal(await page.$eval('#prompt', (p) => p.hidden), true);

  const frame = frameRunner(page);
  await blackFrames(frame);
  const black = async () => decodePng(await page.screenshot()).data.every((v, i) => i % 4 === 3 || v === 0);
  assert.ok(await black(), 'the canvas is not black as the hold begins');
  const buffersAtHold = await page.evaluate(() => window.__audio.buffers.length);
  for (let ms = 200; ms < start; ms += 500) await frame(ms);
  await frame(start - 1);  // the hold's last frame
  await page.waitForFunction((n) => window.__audio.buffers.length >= n + 3, { polling: 50 }, buffersAtHold);
  assert.ok(await black(), 'the canvas is not black as the hold ends');

  const hitMs = firstHitTick() * 10;
  const firstHitFrame = start + Math.ceil(hitMs / 250) * 250 + 0.5;
  await runTo(frame, shown);
  await page.waitForFunction((from) => window.__audio.buffers.some((b) => b.t >= from &&
    b.peaks.length === 2 && b.peaks.every((p) => p > 1e-3)), { timeout: 20000, polling: 50 }, firstHitFrame);
  const buffers = await page.evaluate(() => window.__audio.buffers);
  const before = buffers.filter((b) => b.t < firstHitFrame);
  assert.ok(before.length >= 3, 'no sound buffers before the first hit');
  assert.ok(before.every((b) => b.peaks.every((p) => p === 0)), 'sound before the first hit');

  await assertLooksAsOnTheDesktop(t, page, scratch, []);

  // Escape's release ends the piece at the next pass: the loop and the sound stop.
  await page.keyboard.press('Escape');
  await frame(start + shown + 20);
  await page.waitForSelector('#ended:not([hidden])', { timeout: 5000, polling: 50 });
  assert.equal(await page.$eval('#message', (m) => m.hidden), true);
  await frame(start + shown + 40);
  assert.equal(await page.evaluate(() => window.__pending()), 0, 'the loop goes on');
  await page.waitForFunction(() => window.__audio.contexts.every((c) => c.state === 'closed'), { timeout: 5000, polling: 50 });
  assert.deepEqual(problems, []);
});

test('without WebGL 2 the program ends as when its window cannot be made, and the page says why', async (t) => {
  const { page, problems } = await openPage(t, { soundWithoutGesture: true, extraArgs: ['--disable-webgl2'] });
  await page.waitForSelector('#ended:not([hidden])', { timeout: 20000, polling: 50 });
  assert.match(await page.$eval('#message', (m) => m.textContent),
    /^Video mode set failed: .+ This page needs a browser with WebGL 2\.$/);
  assert.deepEqual(problems, []);
});

test('a greeting in the address, written with the form, falls as on the desktop', async (t) => {
  const { page, problems, scratch } = await openPage(t, { soundWithoutGesture: true });
  const text = 'Grüße, Æsa! — «Þór» 5 €';
  await page.click('#write');
  await page.type('#text', text);
  const link = await page.$eval('#link', (input) => input.value);
  assert.equal(new URL(link).searchParams.get('greeting'), text);
  await page.goto(link);
  await page.waitForFunction(() => window.__pending() > 0, { timeout: 20000, polling: 50 });
  const frame = frameRunner(page);
  await blackFrames(frame);
  await runTo(frame, shown);
  const file = path.join(scratch, 'greeting.txt');
  fs.writeFileSync(file, text);
  await assertLooksAsOnTheDesktop(t, page, scratch, ['--greeting', file]);
  assert.deepEqual(problems, []);
});

// The characters beyond the code page are drawn by the browser's own fonts, so the picture is
// not the desktop's; the discs carry their glyphs (orange) all the same.
test('a Chinese greeting in the address shows its characters on the discs', async (t) => {
  const { page, problems } = await openPage(t, { soundWithoutGesture: true });
  await page.goto(page.url().split('?')[0] + '?greeting=' + encodeURIComponent('新年快乐恭喜发财'));
  await page.waitForFunction(() => window.__pending() > 0, { timeout: 20000, polling: 50 });
  const frame = frameRunner(page);
  await blackFrames(frame);
  await runTo(frame, shown);
  const picture = decodePng(await page.screenshot());
  let glyphs = 0;
  for (let i = 0; i < picture.data.length; i += 4) {
    const [r, g, b] = picture.data.subarray(i, i + 3);
    if (r > 200 && g > 90 && g < 170 && b < 80) ++glyphs;
  }
  t.diagnostic(`disc pixels: ${discPixels(picture)}, glyph pixels: ${glyphs}`);
  assert.ok(discPixels(picture) > 1000 && glyphs > 100, 'the discs carry no glyphs');
  assert.deepEqual(problems, []);
});

test('a greeting the program refuses ends the page with the program\'s message', async (t) => {
  const { page, problems } = await openPage(t, { soundWithoutGesture: true });
  const cases = [
    ['A%FFB', 'ruvo: greeting.txt: invalid UTF-8 at byte offset 1'],
    ['Hi%20%F0%9F%8E%89%1B', 'ruvo: greeting.txt: line 1, column 5: the control character U+001B cannot be shown'],
    ['%20%20', 'ruvo: greeting.txt: no character that falls: the text is empty or only spaces'],
  ];
  for (const [query, line] of cases) {
    await page.goto(page.url().split('?')[0] + '?greeting=' + query);
    await page.waitForSelector('#ended:not([hidden])', { timeout: 20000, polling: 50 });
    assert.equal(await page.$eval('#message', (m) => m.hidden ? '' : m.textContent), line);
    assert.equal(await page.evaluate(() => window.__pending()), 0);
  }
  assert.deepEqual(problems, []);
});

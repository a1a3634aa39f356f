// page.test.mjs - the browser build (build-web/) against the native one (build/): the trace tool
// in node, and the page in Chromium (also as a phone, portrait and landscape), Firefox and
// WebKit (browsers.mjs), each engine through the same checks, reported by engine in the last
// line. Run by scripts/web-test after both builds.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import zlib from 'node:zlib';
import jpeg from 'jpeg-js';
import { PNG } from 'pngjs';
import { engines, serveSite } from './browsers.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const webDir = path.join(root, 'build-web');
const buildDir = path.join(root, 'build');
const title = fs.readFileSync(path.join(buildDir, 'generated/buildinfo.h'), 'utf8').match(/#define RUVO_TITLE "(.*)"/)[1];
const scratchRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-web-'));
test.after(() => fs.rmSync(scratchRoot, { recursive: true, force: true }));

test('ruvo-trace.js prints exactly what the native ruvo-trace prints', () => {
  const options = { maxBuffer: 256 << 20 };
  const greeting = path.join(scratchRoot, 'trace-greeting.txt');
  const scripts = path.join(scratchRoot, 'trace-scripts.txt');
  fs.writeFileSync(greeting, 'Grüße aus Köln, Æsa! «Þór» — 5 € …\n');
  fs.writeFileSync(scripts, 'С Новым годом 新年快乐 Chúc mừng năm mới سنة سعيدة नमस्ते สวัสดี 새해 🎆👍🏽🇵🇱\n');
  for (const args of [['120000'], ['--greeting', greeting, '120000'], ['--greeting', scripts, '60000'],
    ['--greeting', scripts, '--text']]) {
    const web = execFileSync('node', [path.join(webDir, 'ruvo-trace.js'), ...args], options);
    const native = execFileSync(path.join(buildDir, 'ruvo-trace'), args, options);
    assert.ok(web.length > 0 && web.equals(native), 'the traces differ: ' + args.join(' '));
  }
});

// Link previews need absolute addresses, which only the page's address gives: with it the
// head names the preview image and the page under it, without it neither; the preview and the
// still show the scene; every compressed copy is its file; the data file's images are the
// generator's pixels.
test('the page\'s head carries its description and preview tags, the preview and the still show the scene, the copies and packed images are their originals, the licences travel with it', () => {
  const head = (folder) => {
    const tags = {};
    for (const [, key, value] of fs.readFileSync(path.join(folder, 'index.html'), 'utf8')
      .matchAll(/<meta (?:name|property)="([^"]+)" content="([^"]*)">/g)) tags[key] = value;
    return tags;
  };
  const local = head(webDir);
  for (const key of ['description', 'og:title', 'og:description', 'twitter:title']) assert.ok(local[key], 'no ' + key);
  assert.equal(local['og:title'], title);
  for (const key of ['og:image', 'og:url', 'twitter:image', 'twitter:card']) assert.equal(local[key], undefined, key);
  const published = fs.mkdtempSync(path.join(scratchRoot, 'published-'));
  execFileSync(path.join(root, 'web/assemble'), [published, 'https://example.org/greetings/new-year'], { stdio: 'ignore' });
  const remote = head(published);
  assert.equal(remote['og:url'], 'https://example.org/greetings/new-year/');
  assert.equal(remote['og:image'], 'https://example.org/greetings/new-year/preview.jpg');
  assert.equal(remote['twitter:image'], remote['og:image']);
  assert.equal(remote['twitter:card'], 'summary_large_image');
  assert.throws(() => execFileSync(path.join(root, 'web/assemble'), [published, 'example.org'], { stdio: 'ignore' }));
  const previewFile = fs.readFileSync(path.join(webDir, 'preview.jpg'));
  assert.ok(previewFile.length <= 300 * 1024, `the preview is ${previewFile.length} bytes`);
  const preview = jpeg.decode(previewFile);
  assert.deepEqual([preview.width, preview.height], [1200, 630]);
  const { discs, ink } = inkAndDiscs(preview);
  assert.ok(discs > 10000 && ink > 100, `the preview shows ${discs} disc pixels, ${ink} of ink`);
  // The still is the whole 16:9 picture as the intro leaves it, before any disc falls.
  const still = jpeg.decode(fs.readFileSync(path.join(webDir, 'still.jpg')));
  assert.deepEqual([still.width, still.height], [960, 540]);
  assert.ok(comparePictures(still, reference(null, 960, 540, 10000)).meanDifference < 3, 'the still is not the scene');
  for (const name of fs.readdirSync(webDir)) {
    const file = path.join(webDir, name);
    if (name.endsWith('.gz')) assert.ok(zlib.gunzipSync(fs.readFileSync(file)).equals(fs.readFileSync(file.slice(0, -3))), name);
    if (name.endsWith('.br')) assert.ok(zlib.brotliDecompressSync(fs.readFileSync(file)).equals(fs.readFileSync(file.slice(0, -3))), name);
  }
  for (const name of ['ruvo.wasm', 'ruvo.js', 'index.html', 'page.js']) {
    for (const kind of ['gz', 'br']) assert.ok(fs.existsSync(path.join(webDir, `${name}.${kind}`)), `no ${name}.${kind}`);
  }
  const generated = path.join(root, 'build-web-obj/img'), packed = path.join(root, 'build-web-obj/img-packed');
  for (const name of fs.readdirSync(generated)) {
    const [a, b] = [generated, packed].map((folder) => PNG.sync.read(fs.readFileSync(path.join(folder, name))));
    assert.ok(a.width === b.width && a.height === b.height && a.data.equals(b.data), `${name}: the packed image's pixels differ`);
    assert.ok(fs.statSync(path.join(packed, name)).size < fs.statSync(path.join(generated, name)).size, name);
  }
  for (const icon of ['icon-32.png', 'icon-256.png']) {
    assert.ok(PNG.sync.read(fs.readFileSync(path.join(webDir, icon))).width > 0, icon);
  }
  // The site carries the program's licence and those of everything compiled into it.
  assert.ok(fs.readFileSync(path.join(webDir, 'LICENSE'), 'utf8').startsWith('MIT License'));
  for (const name of ['SDL2', 'libogg', 'libvorbis', 'libsamplerate', 'utf8proc', 'stb', 'emscripten']) {
    assert.ok(fs.statSync(path.join(webDir, 'licences', name + '.txt')).size > 0, name);
  }
});

// The local server sends a file's compressed copy by the request's Accept-Encoding, and takes
// the longest link a greeting makes: 65,536 characters of four UTF-8 bytes, percent-encoded,
// in an old link's query and again in the Referer of the files the page then loads.
test('serve.py sends the copies the browser accepts and takes a 65,536-character greeting\'s link', async (t) => {
  const { url, end } = await serveSite(fs.mkdtempSync(path.join(scratchRoot, 'site-')));
  t.after(end);
  const wasm = fs.readFileSync(path.join(webDir, 'ruvo.wasm'));
  for (const [accepted, encoding, body] of [
    ['gzip, deflate, br', 'br', 'ruvo.wasm.br'], ['gzip', 'gzip', 'ruvo.wasm.gz'], ['br;q=0, gzip', 'gzip', 'ruvo.wasm.gz'],
    ['identity', null, 'ruvo.wasm']]) {
    const response = await fetch(url + 'ruvo.wasm', { headers: { 'accept-encoding': accepted } });
    assert.equal(response.headers.get('content-encoding'), encoding, accepted);
    assert.equal(response.headers.get('content-type'), 'application/wasm');
    assert.equal(response.headers.get('vary'), 'Accept-Encoding');
    // fetch decodes what it is sent: the program's bytes arrive whichever way they came.
    assert.ok(Buffer.from(await response.arrayBuffer()).equals(wasm), accepted);
    assert.equal(Number(response.headers.get('content-length')), fs.statSync(path.join(webDir, body)).size, accepted);
  }
  const longest = url + '?greeting=' + encodeURIComponent('🎆'.repeat(65536));
  for (const [address, referer] of [[longest, null], [url + 'ruvo.js', longest]]) {
    const response = await fetch(address, { headers: referer ? { referer } : {} });
    assert.equal(response.status, 200, `${address.length} characters${referer ? ' (the Referer)' : ''}`);
    await response.arrayBuffer();
  }
});

// The first tick that plays a hit, from the native trace.
const hitMs = Number(execFileSync(path.join(buildDir, 'ruvo-trace'), ['2000'], { encoding: 'utf8' }).match(/^(\d+) hit /m)[1]) * 10;

async function openBrowser(t, engine, options = {}) {
  const { url, end } = await serveSite(fs.mkdtempSync(path.join(scratchRoot, 'site-')));
  t.after(end);
  const browser = await engine.open(fs.mkdtempSync(path.join(scratchRoot, 'browser-')), options);
  t.after(() => browser.close());
  return { browser, url };
}

// A canvas read back as PNG, over the page's black as the browser shows it.
function decodeCanvas(dataUrl) {
  const picture = PNG.sync.read(Buffer.from(dataUrl.slice(dataUrl.indexOf(',') + 1), 'base64'));
  for (let i = 0; i < picture.data.length; i += 4) {
    for (let c = 0; c < 3; ++c) picture.data[i + c] = Math.round(picture.data[i + c] * picture.data[i + 3] / 255);
  }
  return picture;
}

// Pixels whose brightest channel differs by more than 48, and the mean difference.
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

// The discs' blue, strong against the pale layers, and the letters' orange ink on them: orange
// within a few pixels of a disc's blue (the lights in the sky have orange bulbs too).
function inkAndDiscs({ data, width, height }) {
  const at = (x, y) => data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3);
  const blue = new Uint8Array(width * height);
  let discs = 0, ink = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = at(x, y);
      if (b > 160 && b > r + 80 && b > g + 30) blue[y * width + x] = 1, ++discs;
    }
  }
  const near = (x, y) => {
    for (const [dx, dy] of [[-5, 0], [5, 0], [0, -5], [0, 5]]) {
      const u = x + dx, v = y + dy;
      if (u >= 0 && v >= 0 && u < width && v < height && blue[v * width + u]) return true;
    }
    return false;
  };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = at(x, y);
      if (r > 170 && g > 60 && g < 170 && b < 90 && r > g + 50 && near(x, y)) ++ink;
    }
  }
  return { discs, ink };
}

// The desktop's picture of the same moment (`shown` unless given) in a window of the canvas's
// size (web-reference, with the same greeting), made once.
const references = new Map();
function reference(greeting, width, height, at = shown) {
  const key = JSON.stringify([greeting, width, height, at]);
  if (!references.has(key)) {
    const file = path.join(scratchRoot, `reference-${references.size}.png`);
    const options = ['--size', `${width}x${height}`];
    if (greeting !== null) {
      const text = path.join(scratchRoot, `greeting-${references.size}.txt`);
      fs.writeFileSync(text, greeting);
      options.unshift('--greeting', text);
    }
    execFileSync(path.join(buildDir, 'web-reference'), [...options, String(at), file], { cwd: buildDir, stdio: 'ignore' });
    references.set(key, PNG.sync.read(fs.readFileSync(file)));
  }
  return references.get(key);
}

// The page's clock is the test's: frame k runs at 20 k ms (+0.5, so that the program's whole
// milliseconds never sit on an edge). The five black frames end with a 1 ms wait, so the
// hold starts at 101 ms and ends with the frame at 5101 ms, which takes the start time.
const start = 101 + 5000;
// The picture compared: after the intro, with the first letters on their way down.
const shown = 12005;
const firstHitFrame = start + Math.ceil(hitMs / 250) * 250 + 0.5;
const frameRunner = (browser) => (ms, grab = false) => browser.run((v, g) => window.__frame(v, g), ms + 0.5, grab);
// The black frames, the hold, then up to `shown` ms after the start, 250 ms a frame (the loop
// drops lags over 1 s): the picture of the last frame, and the sound frames the worklet had
// run dry for until then.
async function playToShown(browser) {
  const frame = frameRunner(browser);
  for (let k = 1; k <= 5; ++k) await frame(20 * k);
  for (let ms = 200; ms < start; ms += 500) await frame(ms);
  await frame(start);
  for (let e = 250; e < shown; e += 250) await frame(start + e);
  const starved = await browser.run(() => window.__audio.starved);
  return { picture: decodeCanvas(await frame(start + shown, true)), starved };
}

// The page against the desktop: the letters' ink on the discs, and the whole picture.
function compareWithDesktop(t, picture, greeting) {
  const native = reference(greeting, picture.width, picture.height);
  t.diagnostic(`canvas ${picture.width} x ${picture.height}`);
  const page = inkAndDiscs(picture), desktop = inkAndDiscs(native);
  t.diagnostic(`disc pixels ${page.discs} (desktop ${desktop.discs}), orange ink on them ${page.ink} (desktop ${desktop.ink})`);
  const { farShare, meanDifference } = comparePictures(picture, native);
  t.diagnostic(`pixels far from the desktop's: ${(farShare * 100).toFixed(3)} %, mean difference ${meanDifference.toFixed(2)}`);
  return {
    letters: () => {
      assert.ok(desktop.ink > 50 && Math.abs(page.ink - desktop.ink) < desktop.ink * 0.2, 'the discs lack their letters');
    },
    scene: () => {
      assert.ok(desktop.discs > 1000 && Math.abs(page.discs - desktop.discs) < desktop.discs * 0.1, 'discs missing');
      // Software rasterisers differ at edges; the picture one tick later is 0.3 % far already.
      assert.ok(farShare < 0.002 && meanDifference < 1, 'the picture differs from the desktop\'s');
    },
  };
}

// Each engine's checks, in the order a user meets them; the summary line reports them all.
const checkNames = ['loads', 'gesture', 'sound', 'letters', 'scene', 'escape', 'form', 'greeting', 'chinese',
  'language', 'keyboard', 'named', 'caption', 'longLink', 'silent'];
const results = new Map();
process.once('beforeExit', () => {
  if (!results.size) return;
  const line = [...results].map(([label, checks]) =>
    `${label}: ` + checkNames.map((name) => `${name} ${checks[name] || 'not run'}`).join(', '));
  console.log('# web-test by engine | ' + line.join(' | '));
});

// A check of the engine's that the summary line reports.
function checker(label) {
  if (!results.has(label)) results.set(label, {});
  const checks = results.get(label);
  return async (name, body) => {
    checks[name] = 'FAILED';
    await body();
    checks[name] = 'ok';
  };
}

for (const [key, engine] of Object.entries(engines)) {
  test(`the page in ${engine.label}: loads, starts on a gesture, sounds, draws as the desktop, ends, writes and plays a greeting`, async (t) => {
    const check = checker(engine.label);
    const { browser, url } = await openBrowser(t, engine);
    const frame = frameRunner(browser);
    const phone = key.startsWith('phone');
    let center, high;
    await check('loads', async () => {
      await browser.goto(url);
      await browser.waitFor(() => window.Module && window.Module.calledRun && document.getElementById('loading').hidden);
      assert.equal(await browser.run(() => document.title), title);
      // The progress bar followed the download of the packed files (sent compressed) to its end.
      const [done, total] = await browser.run(() => [document.getElementById('progress').value, document.getElementById('progress').max]);
      assert.ok(total >= fs.statSync(path.join(webDir, 'ruvo.data.br')).size && done === total, `progress ${done} of ${total}`);
      // Every file came compressed, as the server had it.
      const sizes = await browser.run(() => performance.getEntriesByType('resource')
        .map((entry) => [entry.name.split('/').pop(), entry.encodedBodySize, entry.decodedBodySize]));
      for (const name of ['ruvo.js', 'ruvo.wasm', 'ruvo.data', 'page.js', 'strings.js', 'countdown.js']) {
        const [, encoded, decoded] = sizes.find(([file]) => file === name) || [];
        assert.ok(encoded > 0 && encoded < decoded, `${name}: ${encoded} bytes sent for ${decoded}`);
      }
      // The middle of the picture starts the piece; the buttons are woken above the overlays.
      [center, high] = await browser.run(() => {
        const r = document.getElementById('stage').getBoundingClientRect();
        return [[r.width / 2, r.height / 2], [r.width / 2, r.height * 0.15]];
      });
      assert.deepEqual(await browser.run(() => window.__problems), []);
    });
    await check('gesture', async () => {
      // Without leave to play sound the page asks, in the words of its screen.
      assert.equal(await browser.run(() => document.getElementById('prompt').textContent), phone ? 'tap to start' : 'click or press a key to start');
      assert.equal(await browser.run(() => window.__pending()), 0, 'the program started unasked');
      await browser.gesture(center[0], center[1]);
      await browser.waitFor(() => window.__pending() > 0);
      assert.equal(await browser.run(() => document.getElementById('prompt').hidden), true);
      await browser.waitFor(() => window.__audio.contexts.some((c) => c.state === 'running'));
    });
    let picture;
    await check('sound', async () => {
      let starved;
      ({ picture, starved } = await playToShown(browser));
      await browser.waitFor((from) => window.__audio.buffers.some((b) => b.t >= from &&
        b.peaks.length === 2 && b.peaks.every((p) => p > 1e-3)), firstHitFrame);
      const audio = await browser.run((from) => ({ worklets: window.__audio.worklets, starved: window.__audio.starved,
        before: window.__audio.buffers.filter((b) => b.t < from) }), firstHitFrame);
      t.diagnostic(`sound through ${audio.worklets ? 'an AudioWorklet' : 'a ScriptProcessorNode'}; frames it ran dry: ${starved} before the canvas was read, ${audio.starved} in all`);
      assert.ok(audio.worklets > 0, 'no AudioWorklet plays the sound');
      assert.ok(audio.before.length >= 3, 'no sound buffers before the first hit');
      assert.ok(audio.before.every((b) => b.peaks.every((p) => p === 0)), 'sound before the first hit');
    });
    const desktop = compareWithDesktop(t, picture, null);
    await check('letters', desktop.letters);
    await check('scene', desktop.scene);
    await check('escape', async () => {
      // Escape's release ends the piece at the next pass: the loop and the sound stop.
      await browser.pressKey('Escape');
      await frame(start + shown + 20);
      await browser.waitFor(() => !document.getElementById('ended').hidden);
      assert.equal(await browser.run(() => document.getElementById('message').hidden), true);
      await frame(start + shown + 40);
      assert.equal(await browser.run(() => window.__pending()), 0, 'the loop goes on');
      await browser.waitFor(() => window.__audio.contexts.every((c) => c.state === 'closed'));
      assert.deepEqual(await browser.run(() => window.__problems), []);
    });
    const text = 'Grüße, Æsa! — «Þór» 5 €';
    let link;
    await check('form', async () => {
      // The buttons wake on a move of the pointer (a tap on a phone).
      await browser.pointerMove(high[0], high[1]);
      await browser.waitFor(() => document.getElementById('stage').classList.contains('awake'));
      await browser.clickOn('#write');
      await browser.typeInto('#text', text);
      link = await browser.run(() => document.getElementById('link').value);
      // The greeting travels in the fragment, which no server sees.
      assert.equal(new URL(link).search, '');
      assert.equal(new URLSearchParams(new URL(link).hash.slice(1)).get('greeting'), text);
      // Closed, the form hands the focus back to its button; the buttons leave all the same.
      await browser.clickOn('#compose button[value="close"]');
      await browser.waitFor(() => getComputedStyle(document.getElementById('controls')).opacity === '0');
    });
    await check('greeting', async () => {
      await browser.goto('about:blank');
      await browser.goto(link);
      await browser.waitFor(() => window.Module && window.Module.calledRun && !document.getElementById('prompt').hidden);
      await browser.gesture(center[0], center[1]);
      await browser.waitFor(() => window.__pending() > 0);
      const withGreeting = compareWithDesktop(t, (await playToShown(browser)).picture, text);
      withGreeting.letters();
      withGreeting.scene();
      assert.deepEqual(await browser.run(() => window.__problems), []);
    });
    // The characters beyond the code page are drawn by the browser's own fonts, so the
    // picture is not the desktop's; the discs carry their orange glyphs all the same.
    await check('chinese', async () => {
      await browser.goto(url + '?greeting=' + encodeURIComponent('新年快乐 恭喜发财 万事如意'));
      await browser.waitFor(() => window.Module && window.Module.calledRun && !document.getElementById('prompt').hidden);
      await browser.gesture(center[0], center[1]);
      await browser.waitFor(() => window.__pending() > 0);
      const { discs, ink } = inkAndDiscs((await playToShown(browser)).picture);
      t.diagnostic(`a Chinese greeting: disc pixels ${discs}, orange ink on them ${ink}`);
      assert.ok(discs > 1000 && ink > 100, 'the discs carry no glyphs');
      assert.deepEqual(await browser.run(() => window.__problems), []);
    });
  });
}

// A link with a moment: read in the browser's own zone (TZ), against a date's clock that is
// the test's (wall=, instrument.js) and moves with the page's, so each case sets the time it
// needs. The page starts the program eight seconds before the moment and has it hold black
// until then, so the picture's first frames come on the stroke.
const lead = 8000;
for (const [key, engine] of Object.entries(engines)) {
  test(`in ${engine.label} the still and the prompt show before the program arrives, and a tap meanwhile starts it when it does; a greeting waits for its moment: a countdown, one tap, the picture on the stroke; a moment daylight saving skips, past, too close, unreadable, or due while the page is hidden`, async (t) => {
    const { browser, url } = await openBrowser(t, engine, { timeZone: 'Europe/Berlin' });
    const phone = key.startsWith('phone');
    let center;
    const open = async (wall, at) => {
      await browser.goto(`${url}?lang=en&wall=${wall}#greeting=Prosit%20Neujahr&at=${at}`);
      await browser.waitFor(() => window.Module && window.Module.calledRun && document.getElementById('prompt').textContent);
      center = await browser.run(() => {
        const r = document.getElementById('stage').getBoundingClientRect();
        return [r.width / 2, r.height / 2];
      });
    };
    const shown = (id) => browser.run((i) => !document.getElementById(i).hidden, id);
    const text = (id) => browser.run((i) => document.getElementById(i).textContent, id);
    const setHidden = (hidden) => browser.run((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);

    // Before the program has arrived: the still in the canvas's box, the prompt over it. A
    // tap makes the sound's context there and then, and the piece starts once it is ready.
    await browser.goto(`${url}?lang=en&hold=program`);
    await browser.waitFor(() => document.getElementById('prompt').textContent && document.getElementById('still').complete);
    const first = await browser.run(() => {
      const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
      const still = document.getElementById('still');
      return { arrived: Boolean(window.Module.calledRun), shown: !document.getElementById('prompt').hidden,
        width: still.naturalWidth, gone: still.classList.contains('gone'), still: box('still'), canvas: box('canvas'), ratio: devicePixelRatio };
    });
    assert.deepEqual([first.arrived, first.shown, first.width, first.gone], [false, true, 960, false]);
    assert.ok(first.still.every((v, i) => Math.abs(v - first.canvas[i]) < 1), `the still at ${first.still}, the canvas at ${first.canvas}`);
    // The screen shows the pale scene there (a blue above 150 in most of it), once the browser
    // has painted the decoded image.
    const lightShare = async () => {
      const screen = PNG.sync.read(await browser.screenshot());
      const scale = screen.width / (await browser.run(() => innerWidth));
      const [x0, y0, w, h] = first.still.map((v) => Math.round(v * scale));
      let light = 0;
      for (let y = y0; y < y0 + h; ++y) {
        for (let x = x0; x < x0 + w; ++x) light += screen.data[(y * screen.width + x) * 4 + 2] > 150 ? 1 : 0;
      }
      return light / (w * h);
    };
    let light = await lightShare();
    for (let tries = 0; light < 0.5 && tries < 20; ++tries) light = await lightShare();
    t.diagnostic(`light pixels in the still's box: ${(100 * light).toFixed(1)} %`);
    assert.ok(light > 0.5, 'the still does not show');
    const middle = await browser.run(() => {
      const r = document.getElementById('stage').getBoundingClientRect();
      return [r.width / 2, r.height / 2];
    });
    await browser.gesture(middle[0], middle[1]);
    await browser.waitFor(() => document.getElementById('prompt').hidden && window.__audio.contexts.some((c) => c.state === 'running'));
    assert.equal(await browser.run(() => Boolean(window.Module.calledRun)), false);
    await browser.run(() => window.__arrive());
    await browser.waitFor(() => window.__pending() > 0 && document.getElementById('still').classList.contains('gone'));

    // Ten seconds before midnight the countdown over the still asks for a tap, which makes
    // the sound's context and starts nothing yet.
    await open('2027-12-31T23:59:50', '2028-01-01T00:00');
    assert.equal(await text('countdownTime'), 'Starts in 10 seconds');
    assert.equal(await text('countdownTap'), phone ? 'tap to allow sound' : 'click or press a key to allow sound');
    assert.equal(await shown('prompt'), false);
    await browser.gesture(center[0], center[1]);
    await browser.waitFor(() => document.getElementById('countdownTap').hidden && window.__audio.contexts.some((c) => c.state === 'running'));
    await browser.run((ms) => window.__frame(ms), 10000 - lead - 100);
    await browser.waitFor(() => document.getElementById('countdownTime').textContent === 'Starts in 9 seconds');
    assert.equal(await browser.run(() => window.__pending()), 0, 'started before its time');
    const due = 10000 - lead;
    await browser.run((ms) => window.__frame(ms), due);
    await browser.waitFor(() => window.__pending() > 0 && document.getElementById('still').classList.contains('gone'));
    // Frames from 1.5 s on, as after a slow phone's start-up: the hold takes up the rest.
    const firstDrawn = await browser.run((from) => {
      for (let k = 1; k <= 60 * 10; ++k) {
        const before = window.__draws;
        window.__frame(from + k * 1000 / 60);
        if (window.__draws > before) return from + k * 1000 / 60;
      }
      return null;
    }, due + 1500);
    t.diagnostic(`the picture's first frame ${(firstDrawn - 10000).toFixed(1)} ms after the stroke`);
    // The piece's clock starts at the first frame after the hold, and its first tick is drawn
    // at the next one.
    assert.ok(firstDrawn >= 10000 && firstDrawn < 10000 + 2 * 1000 / 60 + 2, `the first frame at ${firstDrawn}`);
    await browser.waitFor(() => document.getElementById('countdown').hidden);

    // Daylight saving begins at 02:00 on 26 March 2028 in Berlin: 02:30 never comes, and the
    // piece waits for 03:00, a minute after 01:59 (02:30 would be 03:30).
    await open('2028-03-26T01:59:00', '2028-03-26T02:30');
    assert.equal(await text('countdownTime'), 'Starts in 1 minute');

    // Past, or closer than the hold: the page asks for the start as always and plays at once.
    for (const wall of ['2028-01-01T00:00:05', '2027-12-31T23:59:57']) {
      await open(wall, '2028-01-01T00:00');
      assert.deepEqual([await shown('countdown'), await shown('prompt')], [false, true], wall);
      await browser.gesture(center[0], center[1]);
      await browser.waitFor(() => window.__pending() > 0);
    }

    // A moment that cannot be read plays at once, with a note.
    await open('2027-12-31T23:59:50', '2028-13-01T00:00');
    assert.deepEqual([await shown('countdown'), await shown('prompt'), await shown('momentNote')], [false, true, true]);
    assert.equal(await text('momentNote'), 'The moment could not be read, playing now.');

    // Hidden when the start is due, the page starts when it shows again.
    await open('2027-12-31T23:59:50', '2028-01-01T00:00');
    await browser.gesture(center[0], center[1]);
    await setHidden(true);
    await browser.run(() => window.__frame(6000));
    await browser.waitFor(() => document.getElementById('countdownTime').textContent === 'Starts in 4 seconds');
    assert.equal(await browser.run(() => window.__pending()), 0, 'started while hidden');
    await setHidden(false);
    await browser.waitFor(() => window.__pending() > 0);
    assert.deepEqual(await browser.run(() => window.__problems), []);
  });
}

const words = (code) => JSON.parse(fs.readFileSync(path.join(root, 'web/strings', code + '.json'), 'utf8'));

for (const [key, engine] of Object.entries(engines)) {
  test(`the page in ${engine.label} speaks the visitor's language, mirrored for Arabic; serves the keyboard; names and announces the greeting${key === 'phonePortrait' ? ', writes it out above the picture' : ''}; warns of a long link; plays silently without an AudioContext`, async (t) => {
    const check = checker(engine.label);
    const { browser, url } = await openBrowser(t, engine);
    const phone = key.startsWith('phone');
    const arabic = words('ar'), japanese = words('ja');
    const greeting = 'سنة سعيدة\nوكل عام وأنتم بخير';
    const promptOf = (w) => (phone ? w.promptTap : w.promptClick);
    const loaded = () => window.Module && window.Module.calledRun && document.getElementById('prompt').textContent !== '';
    await check('language', async () => {
      // A left-to-right language: the words and the form in it.
      await browser.goto(url + '?lang=ja');
      await browser.waitFor(loaded);
      assert.deepEqual(await browser.run(() => [document.documentElement.lang, document.documentElement.dir]), ['ja', 'ltr']);
      assert.equal(await browser.run(() => document.getElementById('prompt').textContent), promptOf(japanese));
      assert.equal(await browser.run(() => document.getElementById('write').textContent), japanese.write);
      // A right-to-left one, the greeting in the fragment: the buttons move to the left, the
      // picture stays as it is.
      await browser.goto('about:blank');
      await browser.goto(url + '?lang=ar#greeting=' + encodeURIComponent(greeting));
      await browser.waitFor(loaded);
      assert.deepEqual(await browser.run(() => [document.documentElement.lang, document.documentElement.dir]), ['ar', 'rtl']);
      assert.equal(await browser.run(() => document.getElementById('prompt').textContent), promptOf(arabic));
      assert.equal(await browser.run(() => document.getElementById('again').textContent), arabic.again);
      const [controlsLeft, controlsRight, stageWidth, canvasDir] = await browser.run(() => {
        const c = document.getElementById('controls').getBoundingClientRect();
        return [c.left, c.right, document.getElementById('stage').clientWidth, getComputedStyle(document.getElementById('canvas')).transform];
      });
      assert.ok(controlsLeft >= 0 && controlsLeft < stageWidth - controlsRight, `the buttons span ${controlsLeft} to ${controlsRight} of ${stageWidth}`);
      assert.equal(canvasDir, 'none');
    });
    await check('named', async () => {
      // The title is the greeting's first line and the program's name; the canvas's name
      // carries the greeting, which the previews (the head's tags) never do.
      assert.equal(await browser.run(() => document.title), 'سنة سعيدة – Ruvo');
      assert.equal(await browser.run(() => document.getElementById('canvas').getAttribute('aria-label')),
        arabic.canvasName.replace('{greeting}', 'سنة سعيدة وكل عام وأنتم بخير'));
      assert.equal(await browser.run(() => document.querySelector('meta[property="og:title"]').content), title);
      assert.equal(await browser.run(() => document.getElementById('announce').textContent), '', 'announced before the start');
    });
    await check('keyboard', async () => {
      // Tab goes through the buttons, which wake and stay awake while they have the focus;
      // it starts nothing. Enter opens the form alone; Escape closes it. (Firefox's window on
      // a display without a window manager never has the system's focus, and so no page
      // focus to move.)
      const focused = () => browser.run(() => [document.activeElement.id, document.activeElement.matches(':focus-visible'),
        getComputedStyle(document.getElementById('controls')).pointerEvents]);
      await browser.pressKey('Tab');
      const focusable = await browser.run(() => document.activeElement.matches(':focus'));
      if (focusable) assert.deepEqual(await focused(), ['write', true, 'auto']);
      else t.diagnostic('the window has no focus: Tab, Enter and the focus are not checked');
      if (focusable && !(await browser.run(() => document.getElementById('fullscreen').hidden))) {
        await browser.pressKey('Tab');
        assert.deepEqual(await focused(), ['fullscreen', true, 'auto']);
        await browser.pressKey('Shift+Tab');
      }
      if (focusable) {
        await new Promise((resolve) => setTimeout(resolve, 3500));
        assert.deepEqual(await focused(), ['write', true, 'auto'], 'the focused button fell asleep');
        await browser.pressKey('Enter');
        await browser.waitFor(() => document.getElementById('compose').open);
        await browser.pressKey('Escape');
        await browser.waitFor(() => !document.getElementById('compose').open);
      }
      assert.equal(await browser.run(() => window.__pending()), 0, 'a key for the controls started the piece');
      // Any other key starts it, and then Tab still reaches the buttons.
      await browser.pressKey('k');
      await browser.waitFor(() => window.__pending() > 0);
      if (focusable) {
        await browser.run(() => document.activeElement.blur());
        await browser.pressKey('Tab');
        assert.ok(await browser.run(() => document.getElementById('controls').contains(document.activeElement)), 'Tab goes nowhere');
      }
    });
    await check('caption', async () => {
      // Announced once at the start; on an upright screen written out above the picture as
      // its discs drop (the first after 10 s), hidden from screen readers.
      assert.equal(await browser.run(() => document.getElementById('announce').textContent),
        arabic.announce.replace('{greeting}', 'سنة سعيدة وكل عام وأنتم بخير'));
      await playToShown(browser);
      const caption = await browser.run(() => {
        const c = document.getElementById('caption');
        const box = c.getBoundingClientRect(), picture = document.getElementById('canvas').getBoundingClientRect();
        return { text: c.textContent, shown: getComputedStyle(c).display !== 'none', hidden: c.getAttribute('aria-hidden'),
          size: parseFloat(getComputedStyle(c).fontSize), bottom: box.bottom, top: box.top, pictureTop: picture.top };
      });
      t.diagnostic(`caption: "${caption.text}"`);
      assert.equal(await browser.run(() => document.title), 'سنة سعيدة – Ruvo', 'the program\'s window took the title');
      assert.equal(caption.hidden, 'true');
      assert.ok(caption.text.length >= 3 && 'سنة سعيدة'.startsWith(caption.text), `the caption reads "${caption.text}"`);
      if (key === 'phonePortrait') {
        assert.ok(caption.shown && caption.size >= 20 && caption.top >= 0 && caption.bottom <= caption.pictureTop,
          `the caption at ${caption.top} to ${caption.bottom}, the picture from ${caption.pictureTop}, ${caption.size} px`);
      } else {
        assert.equal(caption.shown, false, 'the caption shows beside a wide picture');
      }
    });
    await check('longLink', async () => {
      // The form shows the link's length, and warns past 8,000 bytes.
      await browser.run(() => document.getElementById('write').click());
      await browser.waitFor(() => document.getElementById('compose').open);
      const typed = (text) => browser.run((value) => {
        const area = document.getElementById('text');
        area.value = value;
        area.dispatchEvent(new Event('input'));
        const link = document.getElementById('link').value;
        return { link, length: document.getElementById('linkLength').textContent, warning: document.getElementById('linkWarning').hidden ? null : document.getElementById('linkWarning').textContent };
      }, text);
      const short = await typed('عام سعيد');
      assert.equal(short.warning, null);
      assert.equal(new URLSearchParams(new URL(short.link).hash.slice(1)).get('greeting'), 'عام سعيد');
      // Numbers in the language's digits, as the browser writes them.
      const inArabic = (n) => browser.run((v) => new Intl.NumberFormat('ar').format(v), n);
      assert.ok(short.length.includes(await inArabic(short.link.length)), short.length);
      const long = await typed('س'.repeat(1400));
      assert.ok(long.link.length > 8000);
      assert.equal(long.warning, arabic.linkTooLong.replace('{limit}', await inArabic(8000)));
      // "At the next new year" adds the moment: 1 January's midnight, in each recipient's time.
      const [withMoment, nextYear] = await browser.run(() => {
        document.getElementById('newYear').click();
        return [document.getElementById('link').value, new Date().getFullYear() + 1];
      });
      assert.ok(withMoment.endsWith(`#greeting=${encodeURIComponent('س'.repeat(1400))}&at=${nextYear}-01-01T00:00`), withMoment.slice(-40));
      await browser.run(() => document.getElementById('compose').close());
    });
    await check('silent', async () => {
      // Where the AudioContext cannot be made the piece plays all the same, without sound.
      await browser.goto('about:blank');
      await browser.goto(url + '#greeting=A%0AB');
      await browser.waitFor(loaded);
      await browser.run(() => {
        window.AudioContext = window.webkitAudioContext = class {
          constructor() { throw new DOMException('no audio device', 'NotSupportedError'); }
        };
        // The caption after each disc.
        window.__captions = [];
        const told = window.Module.letterAppeared;
        window.Module.letterAppeared = (...args) => {
          told(...args);
          window.__captions.push(document.getElementById('caption').textContent);
        };
      });
      const [x, y] = await browser.run(() => [innerWidth / 2, innerHeight / 2]);
      await browser.gesture(x, y);
      await browser.waitFor(() => window.__pending() > 0);
      const { picture } = await playToShown(browser);
      assert.equal(await browser.run(() => document.getElementById('ended').hidden), true, 'the page ended');
      assert.equal(await browser.run(() => !(window.Module.SDL2 && window.Module.SDL2.audioContext)), true, 'a context');
      assert.ok(inkAndDiscs(picture).discs > 1000, 'no discs fall');
      // "A", its line's end, "B", "A" again from 10 s on: the caption keeps the greeting's line
      // and begins afresh with each pass.
      assert.deepEqual(await browser.run(() => window.__captions), ['A', 'A\nB', 'A']);
      assert.deepEqual(await browser.run(() => window.__problems), []);
    });
  });
}

test('in Chromium the picture is letterboxed, a double click fills the screen, the buttons fall asleep, a hidden page pauses its sound, the form fits 360 px, copies and shares the link', async (t) => {
  const { browser, url } = await openBrowser(t, engines.chromium);
  const page = browser.page;
  // No browser here shares on Linux; a stand-in for the Web Share API keeps what it is given.
  await page.evaluateOnNewDocument(() => {
    navigator.share = (data) => { window.__shared = data; return Promise.resolve(); };
  });
  await page.browserContext().overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await browser.goto(url);
  await browser.waitFor(() => window.Module && window.Module.calledRun);
  await browser.gesture(480, 270);
  await browser.waitFor(() => window.__pending() > 0);
  // The browser stops the frames of a hidden page; the page suspends its sound with them and
  // resumes it when it shows again.
  await browser.waitFor(() => window.Module.SDL2.audioContext.state === 'running');
  const showHidden = (hidden) => browser.run((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await showHidden(true);
  await browser.waitFor(() => window.Module.SDL2.audioContext.state === 'suspended');
  await showHidden(false);
  await browser.waitFor(() => window.Module.SDL2.audioContext.state === 'running');
  // The 16:9 picture sits in the middle of a wider or taller window, with bars.
  const box = () => browser.run(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  await page.setViewport({ width: 1200, height: 540 });
  assert.deepEqual(await box(), [120, 0, 960, 540]);
  await page.setViewport({ width: 960, height: 740 });
  assert.deepEqual(await box(), [0, 100, 960, 540]);
  assert.deepEqual(await browser.run(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]), [960, 740]);
  // The buttons show after a move and leave the picture after a few idle seconds; they are
  // tall enough for a finger.
  await page.mouse.move(300, 300);
  await page.mouse.move(310, 310);
  assert.equal(await browser.run(() => document.getElementById('stage').classList.contains('awake')), true);
  assert.ok(await browser.run(() => document.getElementById('fullscreen').getBoundingClientRect().height) >= 44);
  await browser.waitFor(() => !document.getElementById('stage').classList.contains('awake'));
  await page.mouse.click(480, 370, { count: 2 });
  await browser.waitFor(() => document.fullscreenElement && document.fullscreenElement.id === 'stage');
  await browser.run(() => document.exitFullscreen());
  await browser.waitFor(() => !document.fullscreenElement);
  // The form fits a screen 360 pixels wide: nothing in it reaches past the screen's edge.
  await page.setViewport({ width: 360, height: 640 });
  await page.mouse.move(100, 100);
  await page.mouse.move(110, 110);
  await browser.clickOn('#write');
  const widest = await browser.run(() => Math.max(...[...document.querySelectorAll('#compose, #compose *')]
    .map((e) => e.getBoundingClientRect().right)));
  assert.ok(widest <= 360, `the form reaches ${widest} px`);
  // Copy link puts the link on the clipboard; Share hands it on with a title and a line.
  await browser.typeInto('#text', 'Godt nytt år!');
  const link = await browser.run(() => document.getElementById('link').value);
  await browser.clickOn('#copy');
  await browser.waitFor(() => document.getElementById('copied').textContent === 'Link copied.');
  assert.equal(await browser.run(() => navigator.clipboard.readText()), link);
  await browser.clickOn('#share');
  assert.deepEqual(await browser.run(() => window.__shared), { title, text: 'A new-year greeting for you', url: link });
  assert.deepEqual(await browser.run(() => window.__problems), []);
});

test('without WebGL 2 the program ends as when its window cannot be made, and the page says why', async (t) => {
  const { browser, url } = await openBrowser(t, engines.chromium, { soundWithoutGesture: true, extraArgs: ['--disable-webgl2'] });
  await browser.goto(url);
  await browser.waitFor(() => !document.getElementById('ended').hidden);
  // The program's own line as it is, under the page's sentence.
  assert.equal(await browser.run(() => document.getElementById('endedText').textContent), 'This page needs a browser with WebGL 2.');
  assert.match(await browser.run(() => document.getElementById('message').textContent), /^Video mode set failed: ./);
  assert.deepEqual(await browser.run(() => window.__problems), []);
});

test('where sound may play at once the piece starts unasked; the address\'s greeting is split at its first "=", the fragment\'s wins over the query\'s; a text the program refuses ends the page with its message', async (t) => {
  const { browser, url } = await openBrowser(t, engines.chromium, { soundWithoutGesture: true });
  await browser.goto(url + '?greeting=E=mc%C2%B2&x=1');
  await browser.waitFor(() => window.__pending() > 0);
  assert.equal(await browser.run(() => document.getElementById('prompt').hidden), true);
  assert.equal(await browser.run(() => new TextDecoder().decode(window.Module.FS.readFile('greeting.txt'))), 'E=mc²');
  // A greeting after "#" wins over one in the query.
  await browser.goto(url + '?greeting=Old#x=1&greeting=New%20one');
  await browser.waitFor(() => window.__pending() > 0);
  assert.equal(await browser.run(() => new TextDecoder().decode(window.Module.FS.readFile('greeting.txt'))), 'New one');
  // A long greeting: the title takes 59 characters of its first line and "…", the canvas's
  // name and the announcement its first 200 characters.
  const long = 'é'.repeat(70) + '\n' + 'y'.repeat(200);
  await browser.goto(url + '#greeting=' + encodeURIComponent(long));
  await browser.waitFor(() => window.__pending() > 0);
  assert.equal(await browser.run(() => document.title), 'é'.repeat(59) + '… – Ruvo');
  const spoken = 'é'.repeat(70) + ' ' + 'y'.repeat(129) + '…';
  assert.deepEqual(await browser.run(() => [document.getElementById('canvas').getAttribute('aria-label'), document.getElementById('announce').textContent]),
    ['A new-year greeting: ' + spoken, 'The greeting says: ' + spoken]);
  const cases = [
    ['A%FFB', 'ruvo: greeting.txt: invalid UTF-8 at byte offset 1'],
    ['Hi%20%F0%9F%8E%89%1B', 'ruvo: greeting.txt: line 1, column 5: the control character U+001B cannot be shown'],
    ['%20%20', 'ruvo: greeting.txt: no character that falls: the text is empty or only spaces'],
  ];
  for (const [query, line] of cases) {
    await browser.goto(url + '?greeting=' + query);
    await browser.waitFor(() => !document.getElementById('ended').hidden);
    assert.equal(await browser.run(() => document.getElementById('message').textContent), line);
    assert.equal(await browser.run(() => window.__pending()), 0);
  }
  assert.deepEqual(await browser.run(() => window.__problems), []);
});

test('at 30, 60, 90 and 120 frames a second every frame with a tick due draws it, and no other', async (t) => {
  const { browser, url } = await openBrowser(t, engines.chromium, { soundWithoutGesture: true });
  for (const rate of [30, 60, 90, 120]) {
    await browser.goto(url);
    await browser.waitFor(() => window.__pending() > 0);
    const frame = frameRunner(browser);
    for (let k = 1; k <= 5; ++k) await frame(20 * k);
    for (let ms = 200; ms <= start; ms += 500) await frame(ms);
    await frame(start);
    // The loop draws when the clock has passed the world's time, after catching up with it
    // in whole 10 ms ticks.
    let world = 0, due = 0;
    for (let k = 1; k <= rate * 2; ++k) {
      const elapsed = Math.floor(k * 1000 / rate);
      if (elapsed > world) {
        ++due;
        world = Math.ceil(elapsed / 10) * 10;
      }
    }
    const drawn = await browser.run((from, hz) => {
      let count = 0;
      for (let k = 1; k <= hz * 2; ++k) {
        const before = window.__draws;
        window.__frame(from + k * 1000 / hz + 0.5);
        if (window.__draws > before) ++count;
      }
      return count;
    }, start, rate);
    t.diagnostic(`${rate} Hz: ${drawn} of ${rate * 2} frames drawn, ${due} with a tick due`);
    assert.equal(drawn, due, `${rate} Hz`);
    if (rate <= 60) assert.equal(drawn, rate * 2, `${rate} Hz: a frame without a new tick`);
  }
});

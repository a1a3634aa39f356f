// screenshots.mjs - node screenshots.mjs OUT_FOLDER: the page as each engine shows it
// (browsers.mjs) 12 s into the piece with its buttons awake (26 s on the upright phone, with
// a greeting written out above the picture, in English and in Arabic), and the form on a
// phone, as small PNGs for the docs (averaged down by a whole factor to at most 640 x 900);
// run after scripts/web.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import { engines, serveSite } from './browsers.mjs';

const out = path.resolve(process.argv[2]);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-shots-'));
const site = await serveSite(path.join(scratch, 'site'));

// Averages each factor x factor block into one pixel, the factor the least that fits.
function shrink(bytes) {
  const source = PNG.sync.read(bytes);
  const factor = Math.max(Math.ceil(source.width / 640), Math.ceil(source.height / 900));
  const width = Math.floor(source.width / factor), height = Math.floor(source.height / factor);
  const small = new PNG({ width, height });
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 4; ++c) {
        let sum = 0;
        for (let v = 0; v < factor; ++v) {
          for (let u = 0; u < factor; ++u) sum += source.data[((y * factor + v) * source.width + x * factor + u) * 4 + c];
        }
        small.data[(y * width + x) * 4 + c] = Math.round(sum / (factor * factor));
      }
    }
  }
  return PNG.sync.write(small);
}

// The piece's clock run to `ms` after its start (the black frames and the hold first).
const playTo = (browser, ms) => browser.run((until) => {
  for (let t = 20; t <= 100; t += 20) window.__frame(t + 0.5);
  for (let t = 200; t <= 5101; t += 500) window.__frame(t + 0.5);
  for (let e = 0; e <= until; e += 250) window.__frame(5101 + e + 0.5);
  window.__frame(5101 + until + 0.5);
}, ms);

// Upright, the phone shows a greeting of its own written out above the picture; in Arabic,
// its buttons and form mirrored.
const shots = [
  ['phonePortrait', 'web-phone-portrait', '#greeting=' + encodeURIComponent('Godt nytt år! Happy new year!'), 26005,
    ['web-phone-form', 'Godt nytt år!']],
  ['phoneLandscape', 'web-phone-landscape', '', 12005],
  ['firefox', 'web-firefox', '', 12005],
  ['webkit', 'web-webkit', '', 12005],
  ['phonePortrait', 'web-phone-arabic', '?lang=ar#greeting=' + encodeURIComponent('كل عام وأنتم بخير، وسنة سعيدة!'), 26005,
    ['web-phone-arabic-form', 'عام سعيد!']],
];
try {
  for (const [name, file, address, ms, form] of shots) {
    const browser = await engines[name].open(fs.mkdtempSync(path.join(scratch, 'browser-')), {});
    try {
      await browser.goto(site.url + address);
      await browser.waitFor(() => window.Module && window.Module.calledRun && document.getElementById('loading').hidden);
      const [width, height] = await browser.run(() => [innerWidth, innerHeight]);
      await browser.gesture(width / 2, height / 2);
      await browser.waitFor(() => window.__pending() > 0);
      await playTo(browser, ms);
      await browser.pointerMove(width / 2, height * 0.15);
      await browser.waitFor(() => document.getElementById('stage').classList.contains('awake'));
      await new Promise((resolve) => setTimeout(resolve, 400));  // the buttons' fade
      fs.writeFileSync(path.join(out, file + '.png'), shrink(await browser.screenshot()));
      if (form) {
        await browser.clickOn('#write');
        await browser.run(() => { document.getElementById('text').value = ''; });
        await browser.typeInto('#text', form[1]);
        fs.writeFileSync(path.join(out, form[0] + '.png'), shrink(await browser.screenshot()));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  site.end();
  fs.rmSync(scratch, { recursive: true, force: true });
}

// pacing.mjs - node pacing.mjs [ENGINE...]: the page's frame pacing in real time, per engine
// (browsers.mjs; all of them when none is named): after the hold, 10 s of the piece at the
// browser's own frame rate, then the frames a second the browser called back, the frames a
// second the program drew, the frames dropped (the display's 60 Hz refreshes a gap between two
// callbacks spans, less one), the time a callback takes (the program's pass: ticks and
// drawing) and the sound frames the worklet had to fill with silence. A
// measurement, not a test (docs/performance.md); run after scripts/web.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { engines, serveSite } from './browsers.mjs';

const names = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(engines);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-pacing-'));
const site = await serveSite(path.join(scratch, 'site'));
try {
  for (const name of names) {
    const browser = await engines[name].open(fs.mkdtempSync(path.join(scratch, 'browser-')), {});
    try {
      await browser.goto(site.url + '?clock=real');
      await browser.waitFor(() => window.Module && window.Module.calledRun && document.getElementById('loading').hidden);
      await browser.gesture(...await browser.run(() => [innerWidth / 2, innerHeight / 2]));
      // Past the black frames and the hold, then 10 s of the piece.
      await browser.waitFor(() => window.__frames.length > 0 && window.__frames.some(([, draws]) => draws > 0) &&
        window.__frames.filter(([, draws]) => draws > 0).length > 5 + 30);
      const from = await browser.run(() => window.__frames.length);
      const starvedBefore = await browser.run(() => window.__audio.starved);
      await new Promise((resolve) => setTimeout(resolve, 10000));
      const frames = (await browser.run(() => window.__frames)).slice(from);
      const starved = (await browser.run(() => window.__audio.starved)) - starvedBefore;
      const refresh = 1000 / 60;
      const gaps = frames.slice(1).map(([time], i) => time - frames[i][0]);
      const seconds = (frames[frames.length - 1][0] - frames[0][0]) / 1000;
      const dropped = gaps.reduce((n, gap) => n + Math.max(0, Math.round(gap / refresh) - 1), 0);
      const drawn = frames.filter(([, draws]) => draws > 0).length;
      const spent = frames.map(([, , ms]) => ms).sort((a, b) => a - b);
      console.log(`${engines[name].label}: ${(frames.length / seconds).toFixed(1)} callbacks/s, ` +
        `${(drawn / seconds).toFixed(1)} frames drawn/s, ${dropped} of ${Math.round(seconds * 60)} refreshes dropped, ` +
        `pass median ${spent[spent.length >> 1].toFixed(1)} ms (90 % ${spent[Math.floor(spent.length * 0.9)].toFixed(1)} ms), ` +
        `${starved} sound frames of silence`);
    } finally {
      await browser.close();
    }
  }
} finally {
  site.end();
  fs.rmSync(scratch, { recursive: true, force: true });
}

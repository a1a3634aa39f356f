// greetingload.mjs - node greetingload.mjs [ENGINE...]: how long the page is blocked by the
// start of the largest greetings the program takes, one of each hostile shape, per engine
// (browsers.mjs; the phone in portrait when none is named). After "Loading…" is gone, the
// greeting is written where the page puts one and the program started as a tap starts it;
// the measurement is the time the start itself takes and the sum of the long tasks (over
// 50 ms) from then until 5 s later, in Chromium's own account. A measurement, not a test
// (docs/performance.md); run after scripts/web.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { engines, serveSite } from './browsers.mjs';

const limit = 1 << 20;
// The text repeated up to the reader's 1 MiB, whole pieces only.
const filled = (head, piece) => head + piece.repeat(Math.floor((limit - Buffer.byteLength(head)) / Buffer.byteLength(piece)));
const han = Array.from({ length: 4096 }, (_, i) => String.fromCodePoint(0x4e00 + i));
const greetings = {
  marksOnOneLetter: filled('a', '\u0301'),
  fallingClasses: filled('a', '\u0301\u0316'),
  zwjChain: filled('\u{1F468}', '\u200D\u{1F468}'),
  regionalIndicators: '\u{1F1F5}\u{1F1F1}'.repeat(65536),
  longestText: han.join('').repeat(16),
  '4096MarkPiles': han.map((c) => c + '\u0301\u0316'.repeat(60)).join(''),
};

const names = process.argv.slice(2).length ? process.argv.slice(2) : ['phonePortrait'];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-greetingload-'));
const site = await serveSite(path.join(scratch, 'site'));
try {
  for (const name of names) {
    for (const [shape, text] of Object.entries(greetings)) {
      const browser = await engines[name].open(fs.mkdtempSync(path.join(scratch, 'browser-')), {});
      try {
        await browser.goto(site.url + '?clock=real');
        await browser.waitFor(() => window.Module && window.Module.calledRun && document.getElementById('loading').hidden);
        const start = await browser.run((greeting) => {
          window.Module.FS.writeFile('greeting.txt', new TextEncoder().encode(greeting));
          const began = performance.now();
          try {
            window.Module.callMain(['--greeting', 'greeting.txt', 'window']);
          } catch { /* the main loop's unwinding */ }
          return performance.now() - began;
        }, text);
        const from = await browser.run(() => window.__frames.length);
        await new Promise((resolve) => setTimeout(resolve, 8000));
        const callbacks = (await browser.run(() => window.__frames)).slice(from).map(([, , ms]) => ms);
        const blocked = [start, ...callbacks].reduce((sum, ms) => sum + Math.max(0, ms - 50), 0);
        console.log(`${engines[name].label} ${shape}: start ${(start / 1000).toFixed(2)} s, longest callback ` +
          `${(Math.max(...callbacks) / 1000).toFixed(2)} s, all callbacks ${(callbacks.reduce((a, b) => a + b, 0) / 1000).toFixed(2)} s, ` +
          `blocked beyond 50 ms a task ${(blocked / 1000).toFixed(2)} s in all`);
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  site.end();
  fs.rmSync(scratch, { recursive: true, force: true });
}

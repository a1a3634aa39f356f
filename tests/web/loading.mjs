// loading.mjs - node loading.mjs [SITE]: what the page's first load costs on slow links, in
// Debian's Chromium (headless, a fresh context for each load): SITE (build-web/ unless given)
// served by web/serve.py as a host that sends Brotli (the files' .br copies, to a browser
// asking for them), gzip only (.gz copies) or nothing compressed, on emulated slow 4G (150 ms,
// 1.6 Mbit/s down) and 3G (100 ms, 750 kbit/s down). For each: the bytes that came over the
// wire until the program was ready and how they were sent, the moment the prompt first showed
// its words (or the countdown), and the moment the program was ready, both from the start of
// the navigation. A measurement, not a test (docs/performance.md); run after scripts/web.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const root = path.resolve(import.meta.dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const links = [['slow 4G', 150, 1.6e6], ['3G', 100, 750e3]];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvo-loading-'));
// Each host's folder: the site's files, and of the copies those it sends.
const hosts = [['Brotli', /\.(br|gz)$/], ['gzip', /\.gz$/], ['no compression', null]].map(([name, copies]) => {
  const folder = path.join(scratch, name);
  const lay = (from, to) => {
    fs.mkdirSync(to);
    for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
      const [source, target] = [path.join(from, entry.name), path.join(to, entry.name)];
      if (entry.isDirectory()) lay(source, target);
      else if (!/\.(br|gz)$/.test(entry.name) || (copies && copies.test(entry.name))) fs.symlinkSync(source, target);
    }
  };
  lay(site, folder);
  const server = spawn(path.join(root, 'web/serve.py'), [folder], { stdio: ['ignore', 'pipe', 'inherit'] });
  return { name, server, address: new Promise((resolve) => server.stdout.once('data', (line) => resolve(line.toString().trim()))) };
});
const args = ['--disable-background-networking', '--no-first-run', '--disable-extensions', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ browser: 'chrome', headless: true, args, userDataDir: path.join(scratch, 'profile'),
  executablePath: process.env.CHROMIUM || '/usr/lib/chromium/chromium' });
try {
  for (const [link, latency, bits] of links) {
    for (const host of hosts) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 960, height: 540 });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      // Chromium asks for Brotli only over HTTPS; a host on localhost is asked the same way.
      await page.setExtraHTTPHeaders({ 'Accept-Encoding': 'br, gzip' });
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency, downloadThroughput: bits / 8,
        uploadThroughput: bits / 8 });
      let bytes = 0;
      const sent = new Set();
      cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
      cdp.on('Network.responseReceived', (event) => {
        const headers = Object.fromEntries(Object.entries(event.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
        sent.add(headers['content-encoding'] || 'identity');
      });
      // The first moment the prompt (or the countdown) shows words, on the page's own clock.
      await page.evaluateOnNewDocument(() => {
        const watch = setInterval(() => {
          const words = ['prompt', 'countdown'].map((id) => document.getElementById(id))
            .find((element) => element && !element.hidden && element.textContent.trim());
          if (words && !window.__promptAt) window.__promptAt = performance.now();
          if (window.Module && window.Module.calledRun && !window.__readyAt) window.__readyAt = performance.now();
          if (window.__promptAt && window.__readyAt) clearInterval(watch);
        }, 10);
      });
      await page.goto(await host.address, { timeout: 120000 });
      await page.waitForFunction(() => window.__promptAt && window.__readyAt, { timeout: 120000, polling: 100 });
      const [promptAt, readyAt] = await page.evaluate(() => [window.__promptAt, window.__readyAt]);
      console.log(`${link}, ${host.name}: ${bytes} bytes until ready (${[...sent].join(', ')}), the prompt at ${(promptAt / 1000).toFixed(2)} s, ` +
        `ready at ${(readyAt / 1000).toFixed(2)} s`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const host of hosts) host.server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
}

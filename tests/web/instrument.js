// instrument.js - installed in the page before any of its scripts runs. It gives the test the
// page's clock and frames, and taps what the page plays.
//
// Clock: performance.now() (which the program's SDL_GetTicks reads) shows the time the test
// sets with __frame; each reading moves it on by a tenth of a microsecond, so that the
// program's 1 ms waits still end. Frames: requestAnimationFrame callbacks wait until the test
// runs them with __frame(t), which first sets the clock to t. Sound: every buffer that a
// ScriptProcessorNode fills is measured (peak of each channel) with the clock at that time.
(() => {
  let now = 0;
  performance.now = () => (now += 1e-4);
  let queued = [];
  window.requestAnimationFrame = (callback) => queued.push(callback);
  window.__frame = (t) => {
    if (t > now) now = t;
    const run = queued;
    queued = [];
    for (const callback of run) callback(now);
    return queued.length;
  };
  window.__pending = () => queued.length;

  window.__audio = { contexts: [], buffers: [] };
  const Native = window.AudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      window.__audio.contexts.push(this);
    }
  };
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    get() { return handler.get.call(this); },
    set(fill) {
      handler.set.call(this, (event) => {
        fill(event);
        const out = event.outputBuffer, peaks = [];
        for (let c = 0; c < out.numberOfChannels; ++c) {
          let peak = 0;
          for (const v of out.getChannelData(c)) peak = Math.max(peak, Math.abs(v));
          peaks.push(peak);
        }
        window.__audio.buffers.push({ t: now, peaks });
      });
    },
  });
})();

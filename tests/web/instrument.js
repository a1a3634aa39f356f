// instrument.js - put into the page's head by the test, before any of the page's scripts, in
// every engine alike. It gives the test the page's clock and frames, taps what the page plays
// and notes every error the page meets.
//
// Clock: performance.now() (which the program's SDL_GetTicks reads) shows the time the test
// sets with __frame; each reading moves it on by a tenth of a microsecond, so that the
// program's 1 ms waits still end. Frames: requestAnimationFrame callbacks wait until the test
// runs them with __frame(t), which first sets the clock to t; __frame(t, true) also returns
// the canvas as a PNG data address, read before the browser shows it. Sound: every buffer
// the page posts to its AudioWorklet (or a ScriptProcessorNode fills) is measured (peak of
// each channel) with the clock at that time; the worklet's count of silent frames (it ran
// dry) is kept. Errors: uncaught errors and rejections, console errors, and resources that
// failed to load, in __problems. Draws: every draw call the page makes, in __draws. With
// "clock=real" in the address the clock and frames stay the browser's, and each frame's time,
// draw count and time spent are kept in __frames (the frame pacing's measurement). With
// "wall=YYYY-MM-DDTHH:MM:SS" in the address (a local date and time) the date's clock too is
// the test's: it shows that time when the page's clock is at 0 and moves on with it. With
// "hold=program" the program (ruvo.js) is not loaded until the test calls __arrive().
(() => {
  window.__draws = 0;
  for (const Context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!Context) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = Context.prototype[name];
      Context.prototype[name] = function (...args) {
        ++window.__draws;
        return draw.apply(this, args);
      };
    }
  }
  if (new URLSearchParams(location.search).get('clock') === 'real') {
    window.__frames = [];
    const nativeFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => nativeFrame((time) => {
      const before = window.__draws, began = performance.now();
      callback(time);
      window.__frames.push([time, window.__draws - before, performance.now() - began]);
    });
  }
  let now = 0;
  let queued = [];
  if (!window.__frames) {
    performance.now = () => (now += 1e-4);
    window.requestAnimationFrame = (callback) => queued.push(callback);
  }
  const wall = new URLSearchParams(location.search).get('wall');
  if (wall !== null) {
    const NativeDate = window.Date;
    const base = new NativeDate(wall).getTime();
    window.Date = class extends NativeDate {
      constructor(...args) {
        if (args.length) super(...args);
        else super(base + now);
      }
      static now() { return Math.floor(base + now); }
    };
  }
  if (new URLSearchParams(location.search).get('hold') === 'program') {
    const append = Node.prototype.appendChild;
    let held = null;
    Node.prototype.appendChild = function (child) {
      if (child.tagName === 'SCRIPT' && /ruvo\.js$/.test(child.src) && !held) {
        held = () => append.call(this, child);
        return child;
      }
      return append.call(this, child);
    };
    window.__arrive = () => held && held();
  }
  window.__frame = (t, grab) => {
    if (t > now) now = t;
    const run = queued;
    queued = [];
    for (const callback of run) callback(now);
    return grab ? document.getElementById('canvas').toDataURL('image/png') : queued.length;
  };
  window.__pending = () => queued.length;

  window.__problems = [];
  const note = (text) => window.__problems.push(text);
  addEventListener('error', (event) => {
    const source = event.target && event.target !== window && (event.target.src || event.target.href);
    note(source ? 'failed to load: ' + source : 'error: ' + event.message);
  }, true);
  addEventListener('unhandledrejection', (event) => note('unhandled rejection: ' + (event.reason && event.reason.name) + ' ' + event.reason));
  const consoleError = console.error;
  console.error = (...args) => {
    note('console: ' + args.join(' '));
    consoleError.apply(console, args);
  };

  window.__audio = { contexts: [], buffers: [], starved: 0, worklets: 0 };
  const measure = (channels) => {
    window.__audio.buffers.push({ t: now, peaks: channels.map((data) => data.reduce((p, v) => Math.max(p, Math.abs(v)), 0)) });
  };
  const Native = window.AudioContext || window.webkitAudioContext;
  window.AudioContext = class extends Native {
    constructor(...args) {
      super(...args);
      window.__audio.contexts.push(this);
    }
  };
  if (window.AudioWorkletNode) {
    const NativeNode = window.AudioWorkletNode;
    window.AudioWorkletNode = class extends NativeNode {
      constructor(...args) {
        super(...args);
        ++window.__audio.worklets;
        const post = this.port.postMessage.bind(this.port);
        this.port.postMessage = (message, transfer) => {
          if (Array.isArray(message)) measure(message);
          post(message, transfer);
        };
        this.port.addEventListener('message', (event) => {
          if (event.data.starved) window.__audio.starved = event.data.starved;
        });
      }
    };
  }
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    get() { return handler.get.call(this); },
    set(fill) {
      handler.set.call(this, (event) => {
        fill(event);
        const out = event.outputBuffer, channels = [];
        for (let c = 0; c < out.numberOfChannels; ++c) channels.push(out.getChannelData(c));
        measure(channels);
      });
    },
  });
})();

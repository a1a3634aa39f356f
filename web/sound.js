// sound.js - the page's side of the program's sound. The program's audio library makes one
// AudioContext and hands it over here (`Module.adoptAudioContext`) before it asks for the
// ScriptProcessorNode it mixes into. Where the browser has an AudioWorklet, the page gives
// it a stand-in for that node instead: the mixer still fills its buffers on the page's
// thread, a few ahead, and posts them to the worklet, which plays them on the audio thread;
// so no playback depends on the page's thread being free at the moment the speakers need
// data. Elsewhere (no AudioWorklet, as on a page served over plain HTTP) the real
// ScriptProcessorNode is used.
//
// The page makes the context itself as the piece starts (`makeContext`), inside the gesture
// that starts it where there is one, and hands it to the program's audio library; where the
// browser has no AudioContext or cannot make one, the library finds none and the program
// plays silently.
//
// The context is resumed only from events that carry user activation (never after it was
// closed), it is suspended while the page is hidden and resumed when it shows again, so
// that sound and picture pause together.
'use strict';
window.pageSound = (function () {
  const queued = 3;  // buffers mixed ahead of the one playing
  let context = null;
  const nativeScriptProcessor = window.AudioContext && AudioContext.prototype.createScriptProcessor;

  function resumeIfSuspended() {
    if (context && context.state === 'suspended' && !document.hidden) context.resume().catch(() => {});
  }

  // A ScriptProcessorNode's face for the program: it fills `outputBuffer` in `onaudioprocess`.
  function workletStandIn(ctx, frames, channels) {
    const standIn = { onaudioprocess: null, node: null, fallback: null, destination: null };
    function mixOne() {
      if (!standIn.onaudioprocess || !standIn.node) return;
      const data = [];
      for (let c = 0; c < channels; ++c) data.push(new Float32Array(frames));
      const outputBuffer = { numberOfChannels: channels, length: frames, getChannelData: (c) => data[c] };
      standIn.onaudioprocess({ outputBuffer });
      standIn.node.port.postMessage(data, data.map((d) => d.buffer));
    }
    // Where the worklet cannot load, a real ScriptProcessorNode plays what the program mixes.
    const scriptProcessor = () => {
      const node = nativeScriptProcessor.call(ctx, frames, 0, channels);
      node.onaudioprocess = (event) => { if (standIn.onaudioprocess) standIn.onaudioprocess(event); };
      return node;
    };
    ctx.audioWorklet.addModule(new URL('sound-worklet.js', document.baseURI).href).then(() => {
      if (ctx.state === 'closed') return;
      const node = new AudioWorkletNode(ctx, 'queued-output',
        { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels] });
      node.port.onmessage = (event) => { if (event.data.wanted) mixOne(); };
      standIn.node = node;
      for (let i = 0; i <= queued; ++i) mixOne();
      if (standIn.destination) node.connect(standIn.destination);
    }, () => {
      if (ctx.state === 'closed') return;
      standIn.fallback = scriptProcessor();
      if (standIn.destination) standIn.fallback.connect(standIn.destination);
    });
    standIn.connect = (destination) => {
      standIn.destination = destination;
      if (standIn.node) standIn.node.connect(destination);
      if (standIn.fallback) standIn.fallback.connect(destination);
    };
    standIn.disconnect = () => {
      standIn.onaudioprocess = null;
      if (standIn.node) {
        standIn.node.port.postMessage('end');
        standIn.node.disconnect();
      }
      if (standIn.fallback) standIn.fallback.disconnect();
      standIn.destination = null;
    };
    return standIn;
  }

  function adopt(ctx) {
    context = ctx;
    if (window.AudioWorkletNode && ctx.audioWorklet) {
      ctx.createScriptProcessor = (frames, inputs, channels) => workletStandIn(ctx, frames, channels);
    }
    resumeIfSuspended();
  }

  function makeContext() {
    if (context) return context;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      adopt(new Context());
    } catch (error) {
      console.warn('no sound: the AudioContext cannot be made:', error);
      // So the audio library, asking for a context of its own, finds none.
      window.AudioContext = window.webkitAudioContext = undefined;
      return null;
    }
    return context;
  }

  // In the capture phase, so that the page's hold on the keys (page.js) does not stop it.
  for (const type of ['pointerup', 'touchend', 'click', 'keyup']) addEventListener(type, resumeIfSuspended, true);
  document.addEventListener('visibilitychange', () => {
    if (!context || context.state === 'closed') return;
    if (document.hidden) context.suspend().catch(() => {});
    else resumeIfSuspended();
  });
  return { adopt, makeContext };
})();

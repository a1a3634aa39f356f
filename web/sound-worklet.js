// sound-worklet.js - the audio thread's end of the page's sound: plays the buffers the page
// mixed ahead and posted over the node's port, in order, and asks for the next one each time
// it starts on a buffer, so that a few stay queued. Silence (counted) only when none is left;
// "end" stops it for good.
'use strict';
class QueuedOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.starved = 0;
    this.started = false;
    this.ended = false;
    this.port.onmessage = (event) => {
      if (event.data === 'end') {
        this.ended = true;
        return;
      }
      this.queue.push(event.data);
      this.started = true;
    };
  }

  process(inputs, outputs) {
    if (this.ended) return false;
    const out = outputs[0];
    let done = 0;
    while (done < out[0].length) {
      const buffer = this.queue[0];
      if (!buffer) {
        for (const channel of out) channel.fill(0, done);
        if (this.started) {
          this.starved += out[0].length - done;
          this.port.postMessage({ starved: this.starved });
        }
        break;
      }
      if (this.offset === 0) this.port.postMessage({ wanted: 1 });
      const count = Math.min(out[0].length - done, buffer[0].length - this.offset);
      for (let c = 0; c < out.length; ++c) {
        out[c].set(buffer[Math.min(c, buffer.length - 1)].subarray(this.offset, this.offset + count), done);
      }
      done += count;
      this.offset += count;
      if (this.offset === buffer[0].length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    return true;
  }
}
registerProcessor('queued-output', QueuedOutput);

// page.js - the page around the program: it starts the piece on the first gesture (or at once
// where the browser lets sound play without one), offers full screen, and says when it ended.
// A `greeting` parameter in the address (UTF-8, percent-encoded) is the text that falls; a
// small form writes such an address.
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const prompt = document.getElementById('prompt');
  const ended = document.getElementById('ended');
  const message = document.getElementById('message');
  let ready = false, wanted = false, started = false, lastLine = '';

  window.Module = {
    canvas: canvas,
    // A program that fails says why in its last line, which the page shows when it ends (the
    // toolchain's own notes about its GL emulation are not the program's).
    print: (text) => { noteLine(text); },
    printErr: (text) => { noteLine(text); },
    onRuntimeInitialized: () => { ready = true; maybeStart(); },
    // Every ending of the program comes through here, its status with it.
    quit: (status, toThrow) => { showEnded(status); throw toThrow; },
  };

  function noteLine(text) {
    console.log(text);
    if (!text.startsWith('WARNING: using emscripten GL')) lastLine = text;
  }

  // The greeting parameter's bytes as sent: the program itself judges the text, so that a
  // bad one gets the program's own message (with its byte offset for broken UTF-8).
  function greetingBytes() {
    for (const part of location.search.slice(1).split('&')) {
      const [name, value = ''] = part.split('=');
      if (name !== 'greeting') continue;
      const text = value.replace(/\+/g, ' ');
      const bytes = [];
      for (let i = 0; i < text.length; ++i) {
        const hex = text.slice(i + 1, i + 3);
        if (text[i] === '%' && /^[0-9a-fA-F]{2}$/.test(hex)) {
          bytes.push(parseInt(hex, 16));
          i += 2;
        } else {
          bytes.push(...new TextEncoder().encode(text[i]));
        }
      }
      return new Uint8Array(bytes);
    }
    return null;
  }

  function maybeStart() {
    if (!ready || !wanted || started) return;
    started = true;
    prompt.hidden = true;
    // Any argument gives the 960 x 540 picture, which the page scales to the window.
    const args = ['window'];
    const greeting = greetingBytes();
    if (greeting) {
      Module.FS.writeFile('greeting.txt', greeting);
      args.unshift('--greeting', 'greeting.txt');
    }
    Module.callMain(args);
  }

  function startOnGesture(event) {
    if (event.type === 'keydown' && event.key === 'Escape') return;
    if (event.target.closest && event.target.closest('#compose, #controls')) return;
    wanted = true;
    maybeStart();
  }

  function showEnded(status) {
    if (status !== 0 || lastLine) {
      message.textContent = lastLine || 'The program stopped (status ' + status + ').';
      // The program's own failures to draw: here they mean no WebGL 2.
      if (status === -1 || lastLine.startsWith('Video mode set failed')) {
        message.textContent += ' This page needs a browser with WebGL 2.';
      }
      message.hidden = false;
    }
    ended.hidden = false;
    if (document.fullscreenElement) document.exitFullscreen();
  }

  function soundNeedsGesture() {
    if (navigator.getAutoplayPolicy) return navigator.getAutoplayPolicy('audiocontext') !== 'allowed';
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    const probe = new Context();
    const blocked = probe.state !== 'running';
    probe.close();
    return blocked;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
  }

  addEventListener('pointerdown', startOnGesture);
  addEventListener('keydown', startOnGesture);
  stage.addEventListener('dblclick', toggleFullscreen);
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    event.stopPropagation();
    toggleFullscreen();
  });
  document.getElementById('again').addEventListener('click', () => location.reload());

  const compose = document.getElementById('compose');
  const text = document.getElementById('text');
  const link = document.getElementById('link');
  function linkFor(greeting) {
    return location.origin + location.pathname + '?greeting=' + encodeURIComponent(greeting);
  }
  document.getElementById('write').addEventListener('click', () => {
    const greeting = greetingBytes();
    if (greeting && !text.value) text.value = new TextDecoder().decode(greeting);
    link.value = linkFor(text.value);
    compose.showModal();
  });
  text.addEventListener('input', () => { link.value = linkFor(text.value); });
  // Keys typed in the form are the form's: the program (listening on the window) never sees
  // them, so Escape only closes the form and editing keys keep working.
  for (const type of ['keydown', 'keyup', 'keypress']) {
    compose.addEventListener(type, (event) => event.stopPropagation());
  }
  document.getElementById('copy').addEventListener('click', () => {
    link.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link.value).catch(() => document.execCommand('copy'));
    else document.execCommand('copy');
  });
  document.getElementById('open').addEventListener('click', () => { location.href = link.value; });
  if (!soundNeedsGesture()) {
    wanted = true;
    prompt.hidden = true;
  }
})();

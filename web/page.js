// page.js - the page around the program: it starts the piece on the first gesture (or at once
// where the browser lets sound play without one), offers full screen, and says when it ended.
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
    // A program that fails says why in its last line, which the page shows when it ends.
    print: (text) => { lastLine = text; console.log(text); },
    printErr: (text) => { lastLine = text; console.log(text); },
    onRuntimeInitialized: () => { ready = true; maybeStart(); },
    // Every ending of the program comes through here, its status with it.
    quit: (status, toThrow) => { showEnded(status); throw toThrow; },
  };

  function maybeStart() {
    if (!ready || !wanted || started) return;
    started = true;
    prompt.hidden = true;
    // Any argument gives the 960 x 540 picture, which the page scales to the window.
    Module.callMain(['window']);
  }

  function startOnGesture(event) {
    if (event.type === 'keydown' && event.key === 'Escape') return;
    wanted = true;
    maybeStart();
  }

  function showEnded(status) {
    if (status !== 0) {
      message.textContent = lastLine || 'The program stopped (status ' + status + ').';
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
  if (!soundNeedsGesture()) {
    wanted = true;
    prompt.hidden = true;
  }
})();

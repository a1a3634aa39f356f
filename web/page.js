// page.js - the page around the program: it shows progress while the files load, starts the
// piece on the first tap, click or key (or at once where the browser lets sound play without
// one), shows its buttons for a few seconds after a tap or a move of the pointer, offers full
// screen where the browser has it, and says when the piece ended. A `greeting` parameter in
// the address (UTF-8, percent-encoded) is the text that falls; a small form writes, shares
// and copies such an address.
'use strict';
(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loadingText = document.getElementById('loadingText');
  const prompt = document.getElementById('prompt');
  const ended = document.getElementById('ended');
  const message = document.getElementById('message');
  const fullscreenButton = document.getElementById('fullscreen');
  let ready = false, wanted = false, started = false, lastLine = '';

  window.Module = {
    canvas: canvas,
    // A program that fails says why in its last line, which the page shows when it ends (the
    // toolchain's own notes about its GL emulation are not the program's).
    print: (text) => { noteLine(text); },
    printErr: (text) => { noteLine(text); },
    // The toolchain reports the download of the packed files as "... (done/total)".
    setStatus: (text) => {
      const counts = /\((\d+)\/(\d+)\)/.exec(text);
      if (counts) {
        progress.max = Number(counts[2]);
        progress.value = Number(counts[1]);
        loadingText.textContent = `Loading… ${Math.floor(100 * progress.value / progress.max)} %`;
      }
    },
    onRuntimeInitialized: () => {
      ready = true;
      loading.hidden = true;
      prompt.hidden = wanted;
      maybeStart();
    },
    adoptAudioContext: (context) => window.pageSound.adopt(context),
    // Every ending of the program comes through here, its status with it.
    quit: (status, toThrow) => { showEnded(status); throw toThrow; },
  };

  function noteLine(text) {
    console.log(text);
    if (!text.startsWith('WARNING: using emscripten GL')) lastLine = text;
  }

  // The greeting parameter's bytes as sent: the program itself judges the text, so that a
  // bad one gets the program's own message (with its byte offset for broken UTF-8). A
  // parameter's name ends at its first "=": the rest, more "=" included, is its value.
  function greetingBytes() {
    for (const part of location.search.slice(1).split('&')) {
      const equals = part.indexOf('=');
      const name = equals < 0 ? part : part.slice(0, equals);
      if (name !== 'greeting') continue;
      const text = (equals < 0 ? '' : part.slice(equals + 1)).replace(/\+/g, ' ');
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

  // The start comes from an event that lets a page start sound for the input that made it: a
  // finger's pointerup or touchend, a mouse's click, a key's release. Escape is the piece's own.
  function startOnGesture(event) {
    if (!ready || started) return;
    if (event.type === 'keyup' && event.key === 'Escape') return;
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
    loading.hidden = true;
    ended.hidden = false;
    if (fullscreenElement()) leaveFullscreen();
  }

  function soundNeedsGesture() {
    if (navigator.getAutoplayPolicy) return navigator.getAutoplayPolicy('audiocontext') !== 'allowed';
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    const probe = new Context();
    const blocked = probe.state !== 'running';
    probe.close().catch(() => {});
    return blocked;
  }

  // The buttons wake on a tap, a move of the pointer or the focus, and fall asleep after a few
  // seconds. Asleep they also let go of the focus, which a clicked button or the closed form
  // leaves on them, so that nothing holds them over the picture.
  const controls = document.getElementById('controls');
  let sleepTimer = 0;
  function wake() {
    stage.classList.add('awake');
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(fallAsleep, 3000);
  }
  function fallAsleep() {
    stage.classList.remove('awake');
    if (controls.contains(document.activeElement)) document.activeElement.blur();
  }
  stage.addEventListener('pointermove', (event) => { if (event.pointerType === 'mouse') wake(); });
  stage.addEventListener('pointerup', wake);
  controls.addEventListener('focusin', wake);

  // Full screen where the browser gives a page one (an iPhone's Safari does not).
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement;
  function leaveFullscreen() {
    const leave = document.exitFullscreen || document.webkitExitFullscreen;
    const done = leave && leave.call(document);
    if (done && done.catch) done.catch(() => {});
  }
  function toggleFullscreen() {
    if (fullscreenElement()) {
      leaveFullscreen();
      return;
    }
    const enter = stage.requestFullscreen || stage.webkitRequestFullscreen;
    const done = enter && enter.call(stage);
    if (done && done.catch) done.catch(() => {});
  }
  function showFullscreenState() {
    fullscreenButton.textContent = fullscreenElement() ? 'Leave full screen' : 'Full screen';
  }
  fullscreenButton.hidden = !(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  document.addEventListener('fullscreenchange', showFullscreenState);
  document.addEventListener('webkitfullscreenchange', showFullscreenState);
  stage.addEventListener('dblclick', toggleFullscreen);
  fullscreenButton.addEventListener('click', (event) => {
    event.stopPropagation();
    toggleFullscreen();
  });
  document.getElementById('again').addEventListener('click', () => location.reload());

  const compose = document.getElementById('compose');
  const text = document.getElementById('text');
  const link = document.getElementById('link');
  const copied = document.getElementById('copied');
  const share = document.getElementById('share');
  function linkFor(greeting) {
    return location.href.split(/[?#]/)[0] + '?greeting=' + encodeURIComponent(greeting);
  }
  document.getElementById('write').addEventListener('click', () => {
    const greeting = greetingBytes();
    if (greeting && !text.value) text.value = new TextDecoder().decode(greeting);
    link.value = linkFor(text.value);
    copied.textContent = '';
    compose.showModal();
  });
  text.addEventListener('input', () => {
    link.value = linkFor(text.value);
    copied.textContent = '';
  });
  // Keys typed in the form are the form's: the program (listening on the window) never sees
  // them, so Escape only closes the form and editing keys keep working.
  for (const type of ['keydown', 'keyup', 'keypress']) {
    compose.addEventListener(type, (event) => event.stopPropagation());
  }
  document.getElementById('copy').addEventListener('click', () => {
    const copiedByHand = () => {
      link.select();
      copied.textContent = document.execCommand('copy') ? 'Link copied.' : 'Select the link and copy it.';
    };
    if (!navigator.clipboard) {
      copiedByHand();
      return;
    }
    navigator.clipboard.writeText(link.value).then(() => { copied.textContent = 'Link copied.'; }, copiedByHand);
  });
  // Phones share through their own sheet: the link, with a title and a line about it.
  share.hidden = !navigator.share;
  share.addEventListener('click', () => {
    navigator.share({ title: document.title, text: 'A new-year greeting for you', url: link.value }).catch(() => {});
  });
  document.getElementById('open').addEventListener('click', () => { location.href = link.value; });

  const touchScreen = matchMedia('(hover: none) and (pointer: coarse)').matches;
  prompt.textContent = touchScreen ? 'tap to start' : 'click or press a key to start';
  for (const type of ['pointerup', 'touchend', 'click', 'keyup']) addEventListener(type, startOnGesture);
  if (!soundNeedsGesture()) wanted = true;
})();

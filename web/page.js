// page.js - the page around the program: it shows progress while the files load, starts the
// piece on the first tap, click or key (or at once where the browser lets sound play without
// one), shows its buttons for a few seconds after a tap or a move of the pointer (and while
// they have the keyboard's focus), offers full screen where the browser has it, and says when
// the piece ended. A `greeting` parameter in the address (pageAddress: the query or the
// fragment; UTF-8, percent-encoded) is the text that falls: it names the canvas and the
// document, is announced once to screen readers and, on an upright screen, is written out
// above the picture as its discs appear. A small form writes, shares and copies such an
// address. Every word shown is the visitor's language's (pageStrings). Until the program
// has arrived (ruvo.js, loaded from here once the page is laid out) a still of the scene shows
// with the prompt, and a tap meanwhile starts the piece the moment it is ready; a link with a
// moment to wait for holds the start until then (pageCountdown).
'use strict';
(function () {
  const { t } = window.pageStrings;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loadingText = document.getElementById('loadingText');
  const prompt = document.getElementById('prompt');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('endedText');
  const message = document.getElementById('message');
  const fullscreenButton = document.getElementById('fullscreen');
  const caption = document.getElementById('caption');
  const still = document.getElementById('still');
  let ready = false, wanted = false, started = false, momentCame = false, lastLine = '';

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
        // Sent compressed, a file may count more bytes done than its length in all.
        progress.max = Number(counts[2]);
        progress.value = Math.min(Number(counts[1]), progress.max);
        showProgress();
      }
    },
    onRuntimeInitialized: () => {
      ready = true;
      loading.hidden = true;
      showPrompt();
      maybeStart();
    },
    adoptAudioContext: (context) => window.pageSound.adopt(context),
    letterAppeared: (index, character, newLine) => showLetter(index, character, newLine),
    // Every ending of the program comes through here, its status with it.
    quit: (status, toThrow) => { showEnded(status); throw toThrow; },
  };

  function noteLine(text) {
    console.log(text);
    if (!text.startsWith('WARNING: using emscripten GL')) lastLine = text;
  }

  function showProgress() {
    loadingText.textContent = progress.max ? t('loadingPercent', { percent: Math.floor(100 * progress.value / progress.max) }) : t('loading');
  }

  // The greeting as the visitor reads it: user-perceived characters, so that a cut never
  // splits one.
  const segmenter = window.Intl && Intl.Segmenter ? new Intl.Segmenter() : null;
  const characters = (text) => (segmenter ? Array.from(segmenter.segment(text), (s) => s.segment) : Array.from(text));
  function shortened(text, most) {
    const all = characters(text);
    return all.length <= most ? text : all.slice(0, most - 1).join('') + '…';
  }
  const greeting = window.pageAddress.text('greeting');
  const appName = document.querySelector('meta[name="application-name"]').content;
  const lineBreak = /\r\n|[\n\r\v\f\x85\u2028\u2029]/;

  // The canvas's name and the document's title carry the greeting; screen readers hear it
  // once as the piece starts (the words above the picture are for the eyes alone). They
  // hear its first 200 characters, on one line.
  const spoken = greeting === null ? null : shortened(greeting.replace(/\s+/g, ' ').trim(), 201);
  function nameThePiece() {
    if (greeting === null) {
      canvas.setAttribute('aria-label', t('canvasNameBuiltIn'));
      return;
    }
    canvas.setAttribute('aria-label', t('canvasName', { greeting: spoken }));
    titleThePage();
  }
  function titleThePage() {
    const firstLine = greeting === null ? '' : greeting.split(lineBreak).map((line) => line.trim()).find((line) => line) || '';
    if (firstLine) document.title = shortened(firstLine, 60) + ' – ' + appName;
  }
  function announce() {
    if (spoken !== null) document.getElementById('announce').textContent = t('announce', { greeting: spoken });
  }

  // The program tells of each disc it drops: its index in the greeting, its character and
  // whether one of the greeting's lines ended before it. A gap in the indices is a space (or
  // that line's end); an index that does not grow is the greeting beginning again. Only the
  // last few lines show, so the text is cut well before it grows long.
  let lastIndex = -1;
  function showLetter(index, character, newLine) {
    let text = index <= lastIndex ? '' : caption.textContent;
    if (text && index > lastIndex + 1) text += newLine ? '\n' : ' ';
    text += character;
    if (text.length > 1200) text = text.slice(text.indexOf(' ', text.length - 600) + 1 || text.length - 600);
    caption.textContent = text;
    lastIndex = index;
  }

  function showPrompt() {
    prompt.hidden = wanted || started || window.pageCountdown.waiting();
  }

  function maybeStart() {
    if (!ready || started || window.pageCountdown.waiting() || !(wanted || momentCame)) return;
    started = true;
    prompt.hidden = true;
    still.classList.add('gone');
    // The sound's context is made here, inside the gesture where there was one; where it
    // cannot be made the program finds no sound and plays silently.
    const context = window.pageSound.makeContext();
    if (context) (Module.SDL2 = Module.SDL2 || {}).audioContext = context;
    announce();
    // Any argument gives the 960 x 540 picture, which the page scales to the window.
    const args = ['window'];
    const bytes = window.pageAddress.bytes('greeting');
    if (bytes) {
      Module.FS.writeFile('greeting.txt', bytes);
      args.unshift('--greeting', 'greeting.txt');
    }
    Module.callMain(args);
    // The program's window takes the document's title as its own.
    titleThePage();
  }

  // The start comes from an event that lets a page start sound for the input that made it: a
  // finger's pointerup or touchend, a mouse's click, a key's release. Tab, Shift and the other
  // modifiers, keys held with Control, Alt or Meta (the browser's), a key the browser cannot
  // name, and Enter or Space on a focused control are not a start; Escape is the piece's own.
  const notStarting = ['Tab', 'Escape', 'Unidentified', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper',
    'Fn', 'FnLock', 'CapsLock', 'NumLock', 'ScrollLock', 'Symbol', 'SymbolLock', 'ContextMenu'];
  function startOnGesture(event) {
    if (started) return;
    const where = event.target.closest ? event.target : null;
    if (where && where.closest('#compose')) return;
    if (event.type === 'keyup') {
      if (notStarting.includes(event.key) || event.ctrlKey || event.altKey || event.metaKey) return;
      if ((event.key === 'Enter' || event.key === ' ') && where && where.closest('button, input, textarea, select, a[href]')) return;
    } else if (where && where.closest('#controls')) {
      return;
    }
    // The sound's context is made inside the gesture even before the program has arrived
    // (WebKit lets sound start only there); the piece then starts as soon as it is ready.
    window.pageSound.makeContext();
    window.pageCountdown.tapped();
    wanted = true;
    showPrompt();
    maybeStart();
  }
  for (const type of ['pointerup', 'touchend', 'click', 'keyup']) addEventListener(type, startOnGesture, true);
  // Escape is the only key the program takes; every other key stays the page's and the
  // browser's (the program's keyboard handling would swallow Tab, Enter and Space, which
  // the controls need, and the browser's own shortcuts).
  for (const type of ['keydown', 'keyup', 'keypress']) {
    addEventListener(type, (event) => { if (event.key !== 'Escape') event.stopPropagation(); }, true);
  }

  function showEnded(status) {
    endedText.textContent = t('ended');
    if (status !== 0 || lastLine) {
      // The program's own line as it is, under a sentence of the page's.
      message.textContent = lastLine;
      message.hidden = !lastLine;
      if (status !== 0) endedText.textContent = lastLine ? t('failed') : t('stopped', { status });
      // The program's failures to draw: here they mean no WebGL 2.
      if (status === -1 || lastLine.startsWith('Video mode set failed')) endedText.textContent = t('needsWebGL2');
    }
    loading.hidden = true;
    ended.hidden = false;
    if (fullscreenElement()) leaveFullscreen();
    if (document.activeElement === document.body || !document.activeElement) document.getElementById('again').focus();
  }

  // Whether sound may play without a gesture, asked without making an AudioContext, which
  // takes a few hundred milliseconds of the page's thread on some systems as the page loads:
  // the browser's own answer where it gives one, else whether a moment of silence may play
  // unasked. Without an answer the page asks for a tap.
  function whenSoundMayPlay(allowed) {
    if (navigator.getAutoplayPolicy) {
      if (navigator.getAutoplayPolicy('audiocontext') === 'allowed') allowed();
      return;
    }
    const silence = new Audio('data:audio/wav;base64,UklGRnQAAABXQVZFZm10IBAAAAABAAEAQB8AAEAfAAABAAgAZGF0YVAAAACAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgICAgA==');
    const playing = silence.play();
    if (playing) playing.then(allowed, () => {});
  }

  // The buttons wake on a tap, a move of the pointer or the focus, and fall asleep after a few
  // seconds, unless the keyboard's focus is on one of them. Asleep they let go of a focus
  // that a click or the closed form left on them, so that nothing holds them over the
  // picture.
  const controls = document.getElementById('controls');
  let sleepTimer = 0;
  // Whether the last input was the keyboard's (a focus then is the user's place on the page);
  // browsers differ in when they show a focus as theirs.
  let byKeyboard = false;
  addEventListener('keydown', () => { byKeyboard = true; }, true);
  addEventListener('pointerdown', () => { byKeyboard = false; }, true);
  function wake() {
    stage.classList.add('awake');
    clearTimeout(sleepTimer);
    sleepTimer = setTimeout(fallAsleep, 3000);
  }
  function fallAsleep() {
    const focused = controls.contains(document.activeElement) ? document.activeElement : null;
    if (focused && byKeyboard) return;  // woken again as the focus leaves
    stage.classList.remove('awake');
    if (focused) focused.blur();
  }
  stage.addEventListener('pointermove', (event) => { if (event.pointerType === 'mouse') wake(); });
  stage.addEventListener('pointerup', wake);
  controls.addEventListener('focusin', wake);
  controls.addEventListener('focusout', wake);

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
    fullscreenButton.textContent = fullscreenElement() ? t('leaveFullscreen') : t('fullscreen');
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
  // A new fragment is a new greeting (the form's links differ from the page's only there).
  addEventListener('hashchange', () => location.reload());

  const compose = document.getElementById('compose');
  const text = document.getElementById('text');
  const newYear = document.getElementById('newYear');
  const link = document.getElementById('link');
  const linkLength = document.getElementById('linkLength');
  const linkWarning = document.getElementById('linkWarning');
  const copied = document.getElementById('copied');
  const share = document.getElementById('share');
  // Many hosts, and some apps, refuse or cut addresses longer than this.
  const longestLink = 8000;
  const nextNewYear = () => new Date().getFullYear() + 1;
  // The form's link: the greeting in the fragment, which stays in the browser, then the
  // moment to wait for; never the language, which is the recipient's browser's to choose.
  function linkFor(greetingText) {
    const at = newYear.checked ? `&at=${nextNewYear()}-01-01T00:00` : '';
    return location.href.split(/[?#]/)[0] + '#greeting=' + encodeURIComponent(greetingText) + at;
  }
  function showLink() {
    link.value = linkFor(text.value);
    const bytes = new TextEncoder().encode(link.value).length;
    linkLength.textContent = t('linkLength', { count: bytes });
    linkWarning.hidden = bytes <= longestLink;
    linkWarning.textContent = linkWarning.hidden ? '' : t('linkTooLong', { limit: longestLink });
    copied.textContent = '';
  }
  function showNewYear() {
    const date = new Intl.DateTimeFormat(window.pageStrings.language, { dateStyle: 'long' }).format(new Date(nextNewYear(), 0, 1));
    document.getElementById('newYearText').textContent = t('atNewYear', { date });
  }
  document.getElementById('write').addEventListener('click', () => {
    if (greeting !== null && !text.value) text.value = greeting;
    showNewYear();
    showLink();
    compose.showModal();
  });
  text.addEventListener('input', showLink);
  newYear.addEventListener('change', showLink);
  // Keys typed in the form are the form's: the program never sees them, so Escape only closes
  // the form.
  for (const type of ['keydown', 'keyup', 'keypress']) {
    compose.addEventListener(type, (event) => event.stopPropagation());
  }
  document.getElementById('copy').addEventListener('click', () => {
    const copiedByHand = () => {
      link.select();
      copied.textContent = document.execCommand('copy') ? t('copied') : t('copyByHand');
    };
    if (!navigator.clipboard) {
      copiedByHand();
      return;
    }
    navigator.clipboard.writeText(link.value).then(() => { copied.textContent = t('copied'); }, copiedByHand);
  });
  // Phones share through their own sheet: the link, with a title and a line about it.
  share.hidden = !navigator.share;
  share.addEventListener('click', () => {
    navigator.share({ title: document.title, text: t('shareText'), url: link.value }).catch(() => {});
  });
  document.getElementById('open').addEventListener('click', () => {
    if (link.value === location.href) location.reload();
    else location.href = link.value;
  });

  const touchScreen = matchMedia('(hover: none) and (pointer: coarse)').matches;
  // The words, once loaded: the fixed ones named in the page (data-text, data-title), then
  // those the page sets itself.
  window.pageStrings.ready.then(() => {
    for (const element of document.querySelectorAll('[data-text]')) element.textContent = t(element.dataset.text);
    for (const element of document.querySelectorAll('[data-title]')) element.title = t(element.dataset.title);
    showProgress();
    showFullscreenState();
    prompt.textContent = touchScreen ? t('promptTap') : t('promptClick');
    nameThePiece();
    window.pageCountdown.begin((pictureAt) => {
      momentCame = true;
      Module.pictureAt = pictureAt;  // the program holds black until then
      maybeStart();
    });
    showPrompt();
  });
  showPrompt();
  whenSoundMayPlay(() => {
    wanted = true;
    showPrompt();
    maybeStart();
  });
  const program = document.createElement('script');
  program.src = 'ruvo.js';
  document.body.appendChild(program);
})();

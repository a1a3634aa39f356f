// countdown.js - a greeting that waits for its moment: `at=YYYY-MM-DDTHH:MM` or
// `...THH:MM:SS` in the address (pageAddress), a local date and time read in the visitor's
// own time zone, so that every recipient gets their own midnight. Until then the page shows
// the time left over the still and asks once for a tap, which lets the sound play.
//
// The program starts up, shows five black frames, holds black for five seconds and then fades
// the picture in; so the piece is started eight seconds before the moment (time for a slow
// phone's start-up too), and told to hold black until the moment itself, for the picture to
// begin on the stroke. A moment that daylight saving skips is the first one after the gap
// (where the clocks jump to); one already past, or less than those eight seconds away,
// starts the piece at once; one that cannot be read does too, with a note. A page hidden when
// the start is due starts when it is shown again.
//   pageCountdown.waiting()     true while the start is held back for the moment
//   pageCountdown.begin(start)  shows the countdown; calls start(pictureAt) once, when it is
//                               due, with the moment on the page's clock (performance.now())
//   pageCountdown.tapped()      the visitor tapped: the request for a tap goes
'use strict';
window.pageCountdown = (function () {
  const lead = 8000;
  const box = document.getElementById('countdown');
  const left = document.getElementById('countdownTime');
  const ask = document.getElementById('countdownTap');
  const note = document.getElementById('momentNote');
  const written = window.pageAddress.text('at');

  // A date and time on the UTC scale, any year (Date.UTC maps 0 to 99 into the 1900s).
  function utc(year, month, day, hour, minute, second) {
    const d = new Date(0);
    d.setUTCFullYear(year, month, day);
    d.setUTCHours(hour, minute, second, 0);
    return d;
  }
  // The local wall clock at a time value, on the UTC scale, so that two can be compared.
  function wallOf(time) {
    const d = new Date(time);
    return utc(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()).getTime();
  }

  // The moment as a time value, or NaN when the text is not a local date and time.
  function momentOf(text) {
    const parts = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text);
    if (!parts) return NaN;
    const [year, month, day, hour, minute, second] = parts.slice(1).map((part) => Number(part || 0));
    const wall = utc(year, month - 1, day, hour, minute, second);
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59 ||
        wall.getUTCMonth() !== month - 1 || wall.getUTCDate() !== day) return NaN;
    const local = new Date(0);
    local.setFullYear(year, month - 1, day);
    local.setHours(hour, minute, second, 0);
    if (wallOf(local.getTime()) === wall.getTime()) return local.getTime();
    // Skipped by daylight saving: the browser moved it on by the gap; the first instant whose
    // wall clock has reached it is where the clocks jumped to.
    let early = local.getTime() - 26 * 3600 * 1000, late = local.getTime();
    while (late - early > 1) {
      const middle = Math.floor((early + late) / 2);
      if (wallOf(middle) >= wall.getTime()) late = middle;
      else early = middle;
    }
    return late;
  }

  const moment = written === null ? NaN : momentOf(written);
  let held = Number.isFinite(moment) && moment - Date.now() > lead;
  let onDue = null;

  // The time left in the two largest units that count ("2 days 3 hours", "4 minutes 5 seconds").
  function timeLeft(ms) {
    const { t } = window.pageStrings;
    const total = Math.max(0, Math.ceil(ms / 1000));
    const units = [['days', Math.floor(total / 86400)], ['hours', Math.floor(total / 3600) % 24],
      ['minutes', Math.floor(total / 60) % 60], ['seconds', total % 60]];
    const first = Math.max(0, units.findIndex(([, count]) => count > 0));
    const shown = units.slice(first, first + 2).filter(([, count], i) => i === 0 || count > 0);
    return t('startsIn', { time: shown.map(([key, count]) => t(key, { count })).join(' ') });
  }

  function tick() {
    const remaining = moment - Date.now();
    left.textContent = timeLeft(remaining);
    if (remaining <= lead) {
      due();
      if (remaining <= 0) {
        box.hidden = true;
        return;
      }
    }
    // The next whole second of the time left (and at most a quarter second on: the clock may
    // be set forward meanwhile).
    const next = Math.min(250, remaining - lead > 0 ? remaining - lead : remaining,
      ((remaining - 1) % 1000) + 1);
    setTimeout(tick, Math.max(1, next));
  }

  function due() {
    if (!held || !onDue) return;
    if (document.hidden) return;  // started when shown again (below)
    held = false;
    ask.hidden = true;
    onDue(performance.now() + moment - Date.now());
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && held && moment - Date.now() <= lead) due();
  });

  function begin(start) {
    onDue = start;
    if (written !== null && !Number.isFinite(moment)) {
      note.textContent = window.pageStrings.t('badMoment');
      note.hidden = false;
      setTimeout(() => { note.hidden = true; }, 8000);
    }
    if (!held) return;
    const touchScreen = matchMedia('(hover: none) and (pointer: coarse)').matches;
    ask.textContent = window.pageStrings.t(touchScreen ? 'tapForSound' : 'clickForSound');
    box.hidden = false;
    tick();
  }

  function tapped() {
    ask.hidden = true;
  }

  return { waiting: () => held, begin, tapped };
})();

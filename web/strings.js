// strings.js - the page's words in its visitor's language. Each language is one file,
// strings/CODE.json: a key's text, with {name} where a value goes, or for a count one text
// per plural category of the language ("one", "few", "many", "other", ...).
//
// The language is the first of `?lang=CODE` (in the query or the fragment) and the
// browser's languages that a file answers, by the standard lookup: a tag is tried whole,
// then with its last subtag struck off, and so on. Chinese without a script takes the
// Traditional script in Taiwan, Hong Kong and Macao and the Simplified one elsewhere. With
// none of them, English.
//   pageStrings.ready          a promise, settled once the words are loaded (or failed to)
//   pageStrings.t(key, values) the key's text, values put in: numbers through Intl, and a
//                              plural text chosen by values.count
//   pageStrings.language       the language chosen (its file's code)
'use strict';
window.pageStrings = (function () {
  const languages = ['en', 'zh-Hans', 'zh-Hant', 'hi', 'es', 'fr', 'ar', 'bn', 'pt', 'ru', 'ur', 'id',
    'de', 'ja', 'tr', 'ko', 'vi', 'it', 'fa', 'pl', 'uk', 'he', 'th', 'sw'];
  const rightToLeft = ['ar', 'fa', 'he', 'ur'];

  // The tag as the files name it: its script given to Chinese, the legacy codes of Hebrew
  // and Indonesian mapped to today's.
  function canonical(tag) {
    const parts = tag.replace(/_/g, '-').toLowerCase().split('-');
    if (parts[0] === 'iw') parts[0] = 'he';
    if (parts[0] === 'in') parts[0] = 'id';
    if (parts[0] === 'zh' && !(parts[1] && parts[1].length === 4)) {
      parts.splice(1, 0, ['tw', 'hk', 'mo'].includes(parts[1]) ? 'hant' : 'hans');
    }
    return parts;
  }

  function lookup(tag) {
    const parts = canonical(tag);
    while (parts.length) {
      const candidate = parts.join('-');
      const found = languages.find((code) => code.toLowerCase() === candidate);
      if (found) return found;
      parts.pop();
      // A single letter or digit only introduces the subtags after it.
      if (parts.length && parts[parts.length - 1].length === 1) parts.pop();
    }
    return null;
  }

  function choose() {
    const asked = window.pageAddress.text('lang');
    const wanted = (asked ? [asked] : []).concat(navigator.languages || [navigator.language || '']);
    for (const tag of wanted) {
      const found = tag && lookup(tag);
      if (found) return found;
    }
    return 'en';
  }

  const language = choose();
  document.documentElement.lang = language;
  document.documentElement.dir = rightToLeft.includes(language) ? 'rtl' : 'ltr';
  let words = {};
  const load = (code) => fetch(`strings/${code}.json`).then((r) => (r.ok ? r.json() : Promise.reject(new Error(r.status))));
  const ready = load(language).catch(() => load('en')).then((loaded) => { words = loaded; }, (error) => {
    console.warn('the page\'s words could not be loaded:', error);
  });

  const plurals = new Intl.PluralRules(language);
  const numbers = new Intl.NumberFormat(language);
  function t(key, values = {}) {
    let text = words[key];
    if (text === undefined) return '';
    if (typeof text === 'object') text = text[plurals.select(values.count)] || text.other;
    return text.replace(/\{(\w+)\}/g, (whole, name) => {
      const value = values[name];
      if (value === undefined) return whole;
      return typeof value === 'number' ? numbers.format(value) : String(value);
    });
  }

  return { ready, t, language, languages };
})();

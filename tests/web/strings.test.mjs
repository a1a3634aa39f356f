// strings.test.mjs - the page's words (web/strings/*.json) and how web/strings.js picks a
// language, without a browser: strings.js runs in a bare context given the browser's
// languages and the page's address.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import vm from 'node:vm';

const web = path.resolve(import.meta.dirname, '../../web');
const stringsDir = path.join(web, 'strings');
const read = (code) => JSON.parse(fs.readFileSync(path.join(stringsDir, code + '.json'), 'utf8'));
const english = read('en');
const placeholders = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();

// strings.js in a context of its own: what it chose, the document's lang and dir, and the
// file it fetched.
function loadStrings({ languages, search = '', hash = '' }) {
  const root = { lang: '', dir: '' };
  const fetched = [];
  const context = {
    navigator: { languages },
    location: { search, hash },
    document: { documentElement: root },
    fetch: (url) => {
      fetched.push(url);
      const code = url.match(/^strings\/(.+)\.json$/)[1];
      return Promise.resolve({ ok: true, json: () => Promise.resolve(read(code)) });
    },
    Intl, TextEncoder, TextDecoder, Promise, console,
  };
  context.window = context;
  vm.createContext(context);
  for (const file of ['address.js', 'strings.js']) {
    vm.runInContext(fs.readFileSync(path.join(web, file), 'utf8'), context, { filename: file });
  }
  return { strings: context.pageStrings, root, fetched };
}

test('every language has every key, no other, each plural form its language needs and the same placeholders', () => {
  const { strings } = loadStrings({ languages: ['en'] });
  const files = fs.readdirSync(stringsDir).filter((name) => name.endsWith('.json')).map((name) => name.slice(0, -5));
  assert.deepEqual(files.sort(), [...strings.languages].sort(), 'the files are the languages strings.js offers');
  assert.ok(files.length >= 24);
  const allForms = ['zero', 'one', 'two', 'few', 'many', 'other'];
  for (const code of files) {
    const words = read(code);
    assert.deepEqual(Object.keys(words).sort(), Object.keys(english).sort(), `${code}: its keys`);
    const needed = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
    for (const [key, value] of Object.entries(words)) {
      const where = `${code}: ${key}`;
      assert.equal(typeof value, typeof english[key], where);
      const wanted = placeholders(typeof english[key] === 'object' ? english[key].other : english[key]);
      if (typeof value === 'object') {
        for (const form of needed) assert.ok(form in value, `${where} lacks the plural form "${form}"`);
        for (const form of Object.keys(value)) assert.ok(allForms.includes(form), `${where}: "${form}" is no plural form`);
      }
      for (const text of typeof value === 'object' ? Object.values(value) : [value]) {
        assert.ok(text.trim(), `${where} is empty`);
        // A plural text may leave out its count where the language says "one" in words.
        const missing = wanted.filter((name) => !placeholders(text).includes(name) && !(name === 'count' && typeof value === 'object'));
        assert.deepEqual(missing, [], `${where}: "${text}" lacks a placeholder`);
        for (const name of placeholders(text)) assert.ok(wanted.includes(name), `${where}: "${text}" has a stray {${name}}`);
      }
    }
  }
});

test('the language is looked up from the address\'s lang, then the browser\'s languages, tag by shorter tag; Chinese by its script or region', () => {
  const cases = [
    [{ languages: ['fr-CA', 'en'] }, 'fr', 'ltr'],
    [{ languages: ['de-DE-u-co-phonebk'] }, 'de', 'ltr'],
    [{ languages: ['nl-NL', 'pt-BR'] }, 'pt', 'ltr'],
    [{ languages: ['ar-EG'] }, 'ar', 'rtl'],
    [{ languages: ['he'] }, 'he', 'rtl'],
    [{ languages: ['iw-IL'] }, 'he', 'rtl'],
    [{ languages: ['fa-IR'] }, 'fa', 'rtl'],
    [{ languages: ['ur-PK'] }, 'ur', 'rtl'],
    [{ languages: ['zh-CN'] }, 'zh-Hans', 'ltr'],
    [{ languages: ['zh'] }, 'zh-Hans', 'ltr'],
    [{ languages: ['zh-SG'] }, 'zh-Hans', 'ltr'],
    [{ languages: ['zh-TW'] }, 'zh-Hant', 'ltr'],
    [{ languages: ['zh-HK'] }, 'zh-Hant', 'ltr'],
    [{ languages: ['zh-MO'] }, 'zh-Hant', 'ltr'],
    [{ languages: ['zh-Hant'] }, 'zh-Hant', 'ltr'],
    [{ languages: ['zh-Hans-HK'] }, 'zh-Hans', 'ltr'],
    [{ languages: ['en-x-private'] }, 'en', 'ltr'],
    [{ languages: ['nl', 'sv'] }, 'en', 'ltr'],
    [{ languages: [] }, 'en', 'ltr'],
    [{ languages: ['de'], search: '?lang=ja' }, 'ja', 'ltr'],
    [{ languages: ['de'], search: '?lang=fr', hash: '#greeting=x&lang=sw' }, 'sw', 'ltr'],
    [{ languages: ['de'], search: '?lang=xx' }, 'de', 'ltr'],
  ];
  for (const [given, language, dir] of cases) {
    const { strings, root, fetched } = loadStrings(given);
    const where = JSON.stringify(given);
    assert.equal(strings.language, language, where);
    assert.deepEqual([root.lang, root.dir], [language, dir], where);
    assert.deepEqual(fetched, [`strings/${language}.json`], where);
  }
});

test('a text takes its values, numbers in the language\'s digits and the plural form of the count', async () => {
  const cases = [
    ['en', 'linkLength', { count: 1 }, 'The link is 1 character long.'],
    ['en', 'linkLength', { count: 8001 }, 'The link is 8,001 characters long.'],
    ['ru', 'days', { count: 1 }, '1 день'],
    ['ru', 'days', { count: 3 }, '3 дня'],
    ['ru', 'days', { count: 5 }, '5 дней'],
    ['pl', 'minutes', { count: 22 }, '22 minuty'],
    ['pl', 'minutes', { count: 25 }, '25 minut'],
    ['ar', 'hours', { count: 2 }, 'ساعتان'],
    ['de', 'linkTooLong', { limit: 8000 }, null],
  ];
  for (const [language, key, values, expected] of cases) {
    const { strings } = loadStrings({ languages: [language] });
    await strings.ready;
    const text = strings.t(key, values);
    if (expected) assert.equal(text, expected, `${language} ${key}`);
    else assert.match(text, /8\.000/, `${language} ${key}`);
  }
});

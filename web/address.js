// address.js - the parameters of the page's address. They come from the query and from the
// fragment, which is read like a query ("#greeting=...&at=..."); where both name one, the
// fragment's wins. The fragment carries the greetings the form writes: no server sees it and
// no host limits its length. A parameter's name ends at its first "=": the rest, more "="
// included, is its value.
//   pageAddress.raw(name)     the value as written (percent-encoded), null when absent
//   pageAddress.bytes(name)   its bytes, percent escapes decoded: the program judges them
//   pageAddress.text(name)    those bytes read as UTF-8 (a broken byte becomes U+FFFD)
'use strict';
window.pageAddress = (function () {
  function rawIn(part, name) {
    let value = null;
    for (const item of part.split('&')) {
      const equals = item.indexOf('=');
      if ((equals < 0 ? item : item.slice(0, equals)) === name && value === null) {
        value = equals < 0 ? '' : item.slice(equals + 1);
      }
    }
    return value;
  }

  function raw(name) {
    const fromFragment = rawIn(location.hash.slice(1), name);
    return fromFragment !== null ? fromFragment : rawIn(location.search.slice(1), name);
  }

  function bytes(name) {
    const value = raw(name);
    if (value === null) return null;
    const text = value.replace(/\+/g, ' ');
    const out = [];
    const encoder = new TextEncoder();
    for (let i = 0; i < text.length; ++i) {
      const hex = text.slice(i + 1, i + 3);
      if (text[i] === '%' && /^[0-9a-fA-F]{2}$/.test(hex)) {
        out.push(parseInt(hex, 16));
        i += 2;
      } else {
        const code = text.codePointAt(i);
        if (code > 0xffff) ++i;
        out.push(...encoder.encode(String.fromCodePoint(code)));
      }
    }
    return new Uint8Array(out);
  }

  function text(name) {
    const value = bytes(name);
    return value === null ? null : new TextDecoder().decode(value);
  }

  return { raw, bytes, text };
})();

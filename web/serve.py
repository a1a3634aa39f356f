#!/usr/bin/env python3
"""serve.py - serves a folder on localhost, the way a static web host would, and prints the
address once it listens. usage: serve.py FOLDER [PORT]  (port 0, the default, picks a free one)

A file with a Brotli (NAME.br) or gzip (NAME.gz) copy beside it is sent as that copy, with its
Content-Encoding, to a browser that accepts the encoding. Request lines and headers may be as
long as the longest link the page's form makes (a greeting of 65,536 characters, percent-encoded,
in the query of an older link and in the Referer of every file the page then loads)."""
import functools
import http.client
import http.server
import os
import sys

folder = sys.argv[1]
port = int(sys.argv[2]) if len(sys.argv) > 2 else 0

# 65,536 characters of at most 4 UTF-8 bytes each, 3 characters a byte percent-encoded, with
# room for the rest of the line.
longestLine = 65536 * 12 + 4096
http.client._MAXLINE = longestLine


def accepted(header):
    """The encodings an Accept-Encoding header allows (a q of 0 refuses one)."""
    names = set()
    for part in header.split(','):
        name, _, params = part.strip().partition(';')
        q = params.strip()
        if q.startswith('q='):
            try:
                if float(q[2:]) == 0:
                    continue
            except ValueError:
                continue
        names.add(name.strip().lower())
    return names


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def handle_one_request(self):
        # The standard handler refuses lines over 65,536 bytes; this one reads longer ones.
        try:
            self.raw_requestline = self.rfile.readline(longestLine + 1)
            if len(self.raw_requestline) > longestLine:
                self.requestline = self.request_version = self.command = ''
                self.send_error(414)
                return
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            method = getattr(self, 'do_' + self.command, None)
            if method is None:
                self.send_error(501, f"Unsupported method ({self.command!r})")
                return
            method()
            self.wfile.flush()
        except TimeoutError as error:
            self.log_error("Request timed out: %r", error)
            self.close_connection = True

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split('?', 1)[0].split('#', 1)[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        encodings = accepted(self.headers.get('Accept-Encoding', ''))
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if os.path.isfile(path) and encoding in encodings and os.path.isfile(path + suffix):
                return self.sendEncoded(path, path + suffix, encoding)
        return super().send_head()

    def sendEncoded(self, path, copy, encoding):
        try:
            body = open(copy, 'rb')
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
        self.send_header("Last-Modified", self.date_time_string(int(os.stat(path).st_mtime)))
        self.end_headers()
        return body

    def end_headers(self):
        # Every answer may differ with the request's Accept-Encoding, so caches key on it.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()

#!/usr/bin/env python3
"""serve.py - serves a folder on localhost, the way a static web host would, and prints the
address once it listens. usage: serve.py FOLDER [PORT]  (port 0, the default, picks a free one)"""
import functools
import http.server
import sys

folder = sys.argv[1]
port = int(sys.argv[2]) if len(sys.argv) > 2 else 0


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()

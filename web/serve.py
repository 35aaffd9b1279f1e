#!/usr/bin/env python3
"""Serves the web page's folder on this machine alone: serve.py PORT FOLDER (PORT 0: one the
system picks). The program's files, mirtavon.wasm and the .js, go gzipped to a browser that
takes gzip (Content-Encoding: gzip), compressed once for each version of the file; everything
else as it is.
"""

import gzip
import http.server
import io
import os
import sys

COMPRESSED = (".wasm", ".js")


def takes_gzip(header):
    """Whether an Accept-Encoding header takes gzip: named (or *) without q=0."""
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() not in ("gzip", "*"):
            continue
        quality = params.strip().lower()
        if quality.startswith("q="):
            try:
                return float(quality[2:]) > 0
            except ValueError:
                return False
        return True
    return False


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    gzipped = {}  # path: (size, mtime, the gzipped bytes)

    def send_head(self):
        path = self.translate_path(self.path)
        if not path.endswith(COMPRESSED) or not os.path.isfile(path):
            return super().send_head()
        body = self.compressed(path) if takes_gzip(self.headers.get("Accept-Encoding", "")) else None
        if body is None:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(os.stat(path).st_mtime)))
        self.end_headers()
        return io.BytesIO(body)

    def compressed(self, path):
        """The file gzipped, compressed again only when it has changed."""
        status = os.stat(path)
        key = (status.st_size, status.st_mtime_ns)
        kept = self.gzipped.get(path)
        if kept is None or kept[0] != key:
            with open(path, "rb") as file:
                kept = (key, gzip.compress(file.read(), compresslevel=9, mtime=0))
            self.gzipped[path] = kept
        return kept[1]


def main(argv):
    if len(argv) != 3:
        sys.exit("Usage: serve.py PORT FOLDER")
    port, folder = int(argv[1]), argv[2]

    def handler(*args, **kwargs):
        return PageHandler(*args, directory=folder, **kwargs)

    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"MIRTAVON is served at http://localhost:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main(sys.argv)

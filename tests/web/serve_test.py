#!/usr/bin/env python3
"""web/serve.sh on a folder of the page's files newer than the sources: it serves that folder as
it is (no build), on 127.0.0.1; the program (.wasm, .js) goes gzipped to a client that takes
gzip, whole to one that does not, and a missing file is a 404.

Usage: serve_test.py SOURCE_DIR
"""

import gzip
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request


def fixture(folder):
    """The page's files, made up: a program of bytes that compress, a script, a page."""
    rng = random.Random(7)
    files = {
        "mirtavon.wasm": bytes(rng.choice(b"\0\0\0\1\2asm") for _ in range(300_000)),
        "mirtavon.js": b"var createMirtavon = function () { return 1; };\n" * 2000,
        "index.html": b"<!DOCTYPE html><title>MIRTAVON</title>\n",
    }
    later = time.time() + 3600  # newer than every source file: nothing to build
    for name, data in files.items():
        path = folder / name
        path.write_bytes(data)
        os.utime(path, (later, later))
    return files


def start(source, folder):
    """serve.sh on a port of the system's choosing; the process and the address it serves."""
    server = subprocess.Popen(["bash", str(source / "web/serve.sh"), "0", str(folder)], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
    output = ""
    for line in server.stdout:
        output += line
        found = re.search(r"http://(127\.0\.0\.1|localhost):(\d+)/", line)
        if found:
            return server, f"http://127.0.0.1:{found.group(2)}/", output
    server.wait()
    sys.exit(f"FAIL: serve.sh served nothing:\n{output}")


def get(url, encoding):
    request = urllib.request.Request(url, headers={"Accept-Encoding": encoding} if encoding else {})
    try:
        with urllib.request.urlopen(request, timeout=30) as response:
            return response.status, response.headers, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, b""


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory(prefix="mirtavon-serve-") as work:
        folder = pathlib.Path(work)
        files = fixture(folder)
        server, url, output = start(source, folder)
        try:
            if "Building" in output or "Built" in output:
                failures.append(f"serve.sh built a folder newer than the sources:\n{output}")
            cases = [
                # name, Accept-Encoding, sent gzipped, its type
                ("mirtavon.wasm", "gzip, deflate, br", True, "application/wasm"),
                ("mirtavon.js", "gzip", True, "javascript"),
                ("mirtavon.wasm", None, False, "application/wasm"),
                ("mirtavon.wasm", "br", False, "application/wasm"),
                ("mirtavon.wasm", "gzip;q=0", False, "application/wasm"),
                ("index.html", "gzip", None, "text/html"),
            ]
            for name, encoding, gzipped, kind in cases:
                status, headers, body = get(url + name, encoding)
                what = f"{name} with Accept-Encoding {encoding}"
                sent = headers.get("Content-Encoding")
                if status != 200:
                    failures.append(f"{what}: status {status}")
                    continue
                if gzipped is not None and (sent == "gzip") != gzipped:
                    failures.append(f"{what}: Content-Encoding {sent}")
                data = gzip.decompress(body) if sent == "gzip" else body
                if data != files[name]:
                    failures.append(f"{what}: {len(data)} bytes, not the file's {len(files[name])}")
                if sent == "gzip" and int(headers.get("Content-Length", -1)) != len(body):
                    failures.append(f"{what}: Content-Length {headers.get('Content-Length')} for {len(body)} bytes")
                if gzipped and "Accept-Encoding" not in headers.get("Vary", ""):
                    failures.append(f"{what}: no Vary: Accept-Encoding")
                if kind not in headers.get("Content-Type", ""):
                    failures.append(f"{what}: Content-Type {headers.get('Content-Type')}")
            status, _, _ = get(url + "missing.wasm", "gzip")
            if status != 404:
                failures.append(f"a missing file: status {status}")
        finally:
            server.terminate()
            server.wait()
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        sys.exit(1)
    print("serve.sh: all checks passed")


if __name__ == "__main__":
    main()

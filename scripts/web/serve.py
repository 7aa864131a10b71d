#!/usr/bin/env python3
"""Serves the browser build: the right types for .wasm and .data, the gzip copies
the build made when the browser accepts them, and caching that suits each file:
a file whose name carries the hash of its bytes (ballworks.1a2b3c4d5e.wasm) is
kept for good; the icons and the manifest for an hour (the browser asks for
them several times in a visit: for the tab, for installing, for offline play);
the rest (index.html, sw.js) is asked after on every visit. Each file has an
ETag, and one asked after is answered "304 Not Modified" while it is unchanged,
so a rebuilt game is picked up on reload and an unchanged one costs no
download. HTTP/1.1: a browser keeps its connections, and takes ETags as
validators only from HTTP/1.1 servers.
Only files inside the site folder are ever served. Quiet: one line per failed
request only.

usage: serve.py SITE_DIR [--host 127.0.0.1] [--port 8080] [--port-file FILE] [--log FILE]
(--port 0 takes a free port; --port-file writes the port taken, for scripts;
--log writes a line for every request: "GET /path 200 1234", the bytes of
body sent, and the file's Cache-Control.)"""
import argparse
import hashlib
import http.server
import os
import re
import socketserver
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
}
# Ten hex digits before the last extension: the build's hashed names (tools/web_site.py).
HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")
FOREVER = "public, max-age=31536000, immutable"
# The icons and the manifest: unhashed names (a home screen's icon and an
# installed app's manifest keep their address), fetched by the browser for the
# tab, for installing and by the service worker within one visit.
HOUR = "public, max-age=3600"
LAUNCHER = re.compile(r"^(manifest\.json|.*\.png)$")

_etags = {}
_etags_lock = threading.Lock()


def etag_of(path, st):
    """A strong validator: a hash of the bytes served, remembered while the file is unchanged."""
    key = (path, st.st_mtime_ns, st.st_size, st.st_ino)
    with _etags_lock:
        tag = _etags.get(key)
    if tag is None:
        digest = hashlib.sha256()
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        tag = '"%s"' % digest.hexdigest()[:32]
        with _etags_lock:
            _etags[key] = tag
    return tag


def matches(header, tag):
    """Whether an If-None-Match header names `tag` (weak comparison, as for GET)."""
    if header is None:
        return False
    if header.strip() == "*":
        return True
    strip = lambda t: t.strip()[2:] if t.strip().startswith("W/") else t.strip()
    return any(strip(t) == tag for t in header.split(","))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def inside_site(self, path):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return real == root or real.startswith(root + os.sep)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES or not self.inside_site(path):
            self.send_error(404, "Not found")
            return None
        gz = path + ".gz"
        use_gz = ("gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz)
                  and os.path.getmtime(gz) >= os.path.getmtime(path) and self.inside_site(gz))
        f = open(gz if use_gz else path, "rb")
        st = os.fstat(f.fileno())
        tag = etag_of(gz if use_gz else path, st)
        fresh = matches(self.headers.get("If-None-Match"), tag)
        self.send_response(304 if fresh else 200)
        self.send_header("ETag", tag)
        name = os.path.basename(path)
        self.send_header("Cache-Control", FOREVER if HASHED.search(name) else HOUR if LAUNCHER.match(name) else "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if fresh:
            f.close()
            self.end_headers()
            return None
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(st.st_size))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        return f

    def log_request(self, code="-", size="-"):
        if str(code) not in ("200", "304"):
            super().log_request(code, size)

    def copyfile(self, source, outputfile):
        sent = 0
        for block in iter(lambda: source.read(1 << 16), b""):
            outputfile.write(block)
            sent += len(block)
        self.sent = sent

    def handle_one_request(self):
        self.sent, self.cache, self._status = 0, "-", None
        super().handle_one_request()
        log = self.server.request_log
        if log and getattr(self, "command", None) and getattr(self, "_status", None):
            with self.server.log_lock:
                log.write("%s %s %s %d %s\n" % (self.command, self.path, self._status, self.sent, self.cache))
                log.flush()

    def send_response(self, code, message=None):
        self._status = code
        super().send_response(code, message)

    def send_header(self, keyword, value):
        if keyword == "Cache-Control":
            self.cache = value
        super().send_header(keyword, value)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_log = None
    log_lock = threading.Lock()

    def handle_error(self, request, client_address):
        # A browser closing a connection it kept open is no failure.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    p = argparse.ArgumentParser(description="Serve the browser build of Ballworks.")
    p.add_argument("site")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--port-file")
    p.add_argument("--log")
    a = p.parse_args()
    if not os.path.isdir(a.site):
        print(f"serve.py: {a.site} is not a folder", file=sys.stderr)
        return 2
    log = None
    if a.log:
        try:
            log = open(a.log, "a", encoding="utf-8")
        except OSError as e:
            print(f"serve.py: cannot write the log {a.log}: {e.strerror}", file=sys.stderr)
            return 2
    os.chdir(a.site)
    httpd = Server((a.host, a.port), Handler)
    httpd.request_log = log
    port = httpd.server_address[1]
    if a.port_file:
        with open(a.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(a.port_file + ".tmp", a.port_file)
    print(f"serving {a.site} on {a.host}:{port}", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

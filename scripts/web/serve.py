#!/usr/bin/env python3
"""Serves the browser build: the right types for .wasm and .data, the gzip copies
the build made when the browser accepts them, and no caching (a rebuilt game is
picked up on reload). Quiet: one line per failed request only.

usage: serve.py SITE_DIR [--host 127.0.0.1] [--port 8080] [--port-file FILE]
(--port 0 takes a free port; --port-file writes the port taken, for scripts.)"""
import argparse
import http.server
import os
import socketserver
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if not os.path.isfile(path) or ext not in TYPES:
            self.send_error(404, "Not found")
            return None
        gz = path + ".gz"
        use_gz = ("gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz)
                  and os.path.getmtime(gz) >= os.path.getmtime(path))
        f = open(gz if use_gz else path, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Length", str(size))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def log_request(self, code="-", size="-"):
        if str(code) not in ("200", "304"):
            super().log_request(code, size)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    p = argparse.ArgumentParser(description="Serve the browser build of Ballworks.")
    p.add_argument("site")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--port-file")
    a = p.parse_args()
    os.chdir(a.site)
    httpd = Server((a.host, a.port), Handler)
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

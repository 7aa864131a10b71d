#!/usr/bin/env python3
"""Puts the browser game's site together from the build's parts.

    web_site.py PARTS_DIR SITE_DIR

The game (ballworks.js, .wasm), its content packages (ballworks.data(.js):
the menu's share; ballworks.choice, .first, .more and .rest.data(.js): the parts
after it, in the order play needs them) and the page's script
and style get names with a hash of their bytes (ballworks.1a2b3c4d5e.wasm),
so a browser may keep them for good: a changed file is a new name.
index.html, manifest.json (and the icons and sw.js written after this) keep
their plain names. index.html is written with the hashed names, and hands the
page the table from plain to hashed names (data-files of its page script),
through which the game and the packages find each other. Every file gets a
gzip copy for the server; hashed files of earlier builds are removed.
"""

import gzip
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The content's parts after the menu's share, in the order the page fetches them.
PARTS = ["choice", "first", "more", "rest"]
HASHED = (["ballworks.wasm", "ballworks.js", "ballworks.data", "ballworks.data.js"] +
          [f for p in PARTS for f in ("ballworks.%s.data" % p, "ballworks.%s.data.js" % p)] + ["page.js", "page.css"])
PLAIN = ["index.html", "manifest.json"]
# A hashed name: ten hex digits before the last extension.
ZOPFLI = shutil.which("zopfli")
HASHED_NAME = re.compile(r"^[^/]+\.[0-9a-f]{10}\.[a-z]+$")


def hashed_name(name, data):
    stem, ext = name.rsplit(".", 1)
    return "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:10], ext)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def gzipped(data):
    """The smallest gzip stream we can make of `data`: zopfli's, a few percent under
    gzip -9's, where it is installed (scripts/common.sh lists it)."""
    if ZOPFLI:
        with tempfile.NamedTemporaryFile() as f:  # zopfli reads files, not pipes
            f.write(data)
            f.flush()
            r = subprocess.run([ZOPFLI, "--i5", "-c", f.name], stdout=subprocess.PIPE)
        if r.returncode == 0 and gzip.decompress(r.stdout) == data:
            return r.stdout
    return gzip.compress(data, 9, mtime=0)


def write_with_gzip(site, name, data):
    write(os.path.join(site, name), data)
    write(os.path.join(site, name + ".gz"), gzipped(data))


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: web_site.py PARTS_DIR SITE_DIR")
    parts, site = argv[1], argv[2]
    os.makedirs(site, exist_ok=True)
    names = {}
    for name in HASHED:
        path = os.path.join(parts, name)
        if not os.path.isfile(path):
            sys.exit("web_site.py: %s is missing" % path)
        with open(path, "rb") as f:
            data = f.read()
        names[name] = hashed_name(name, data)
        write_with_gzip(site, names[name], data)

    with open(os.path.join(parts, "index.html"), encoding="utf-8") as f:
        page = f.read()
    for plain in ("page.css", "page.js"):
        attr = ("href" if plain.endswith(".css") else "src") + '="%s"' % plain
        if attr not in page:
            sys.exit("web_site.py: %s/index.html has no %s" % (parts, attr))
        page = page.replace(attr, attr.replace(plain, names[plain]))
    # The game's code and its first package are asked for with the page itself,
    # not only once page.js has run and the game's script asks (three round
    # trips later): the way the game fetches them (crossorigin: a CORS-mode
    # request with same-origin credentials), so the browser hands them over.
    hints = "".join('<link rel="preload" href="%s" as="%s"%s>\n' % (names[n], kind, extra) for n, kind, extra in (
        ("ballworks.wasm", "fetch", ' type="application/wasm" crossorigin'),
        ("ballworks.data", "fetch", " crossorigin"),
        ("ballworks.data.js", "script", ""),
        ("ballworks.js", "script", "")))
    if "</head>" not in page:
        sys.exit("web_site.py: %s/index.html has no </head>" % parts)
    page = page.replace("</head>", hints + "</head>", 1)
    table = json.dumps(names, sort_keys=True)
    page = page.replace('data-files="{}"', 'data-files="%s" data-parts="%s"'
                        % (html.escape(table), html.escape(json.dumps(PARTS))))
    write_with_gzip(site, "index.html", page.encode("utf-8"))
    for name in PLAIN[1:]:
        with open(os.path.join(parts, name), "rb") as f:
            write_with_gzip(site, name, f.read())

    # What earlier builds left: their hashed files, and plain copies of before names had hashes.
    keep = set(names.values())
    for f in os.listdir(site):
        base = f[:-3] if f.endswith(".gz") else f
        if (HASHED_NAME.match(base) and base not in keep) or base in HASHED:
            os.remove(os.path.join(site, f))


if __name__ == "__main__":
    main(sys.argv)

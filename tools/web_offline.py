#!/usr/bin/env python3
"""Writes the browser game's service worker for the files of this build.

    web_offline.py SITE_DIR SW_TEMPLATE

Every file of SITE_DIR (but the gzipped copies, hidden files, the worker
itself and the launcher's large icons) is listed for the worker to cache, the
page as "./" (the address it is opened at: one copy, one download), and
the version is a hash of them all: any change to the game, its content or its
page makes a new version, which the browser installs on the next visit. The
512-pixel icons are for installing the game on a home screen, which the
browser does online from the manifest: a visit never needs them.
"""

import hashlib
import json
import os
import sys

LAUNCHER_ONLY = {"icon-512.png", "icon-maskable-512.png"}


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: web_offline.py SITE_DIR SW_TEMPLATE")
    site, template = argv[1], argv[2]
    names = sorted(f for f in os.listdir(site)
                   if os.path.isfile(os.path.join(site, f)) and not f.startswith(".")
                   and not f.endswith(".gz") and f != "sw.js" and f not in LAUNCHER_ONLY)
    if "index.html" not in names:
        sys.exit("web_offline.py: %s has no index.html" % site)
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@BW_VERSION@", digest.hexdigest()[:16])
    text = text.replace("@BW_FILES@", json.dumps(["./"] + [n for n in names if n != "index.html"]))
    out = os.path.join(site, "sw.js")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv)

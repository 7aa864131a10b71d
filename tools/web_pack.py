#!/usr/bin/env python3
"""Packs a folder of content for the browser game, the same bytes every time.

    web_pack.py FILE_PACKAGER DATA_FILE SRC_DIR JS_FILE

Runs emscripten's file_packager.py on SRC_DIR (mounted at /content, hidden
files left out) into DATA_FILE and its loader JS_FILE, with two changes that
make the same content give the same package, so that its hashed name in the
site stays the same from one build to the next:

- the files go in in the order of their names, not in the order the file
  system lists them (which differs between two checkouts);
- the package's id, which file_packager otherwise draws at random, is made
  from the package's own bytes (it only tells one package from another).

file_packager's reminder to link the game with -sFORCE_FILESYSTEM, printed on
every run, is left out: CMakeLists.txt links it so.
"""

import hashlib
import os
import runpy
import sys
import uuid

REMINDER = "Remember to build the main file with `-sFORCE_FILESYSTEM`"


class DropReminder:
    """stderr without file_packager's -sFORCE_FILESYSTEM reminder."""

    def __init__(self, out):
        self.out = out
        self.dropped = False

    def write(self, text):
        # print() writes the line's end on its own, after the text.
        if text.startswith(REMINDER) or (self.dropped and text == "\n"):
            self.dropped = not self.dropped
            return len(text)
        self.dropped = False
        return self.out.write(text)

    def __getattr__(self, name):  # everything else: the real stderr's
        return getattr(self.out, name)


def main(argv):
    if len(argv) != 5:
        sys.exit("usage: web_pack.py FILE_PACKAGER DATA_FILE SRC_DIR JS_FILE")
    packager, data, src, js = argv[1:]
    if not os.path.isfile(packager):
        sys.exit("web_pack.py: no file_packager.py at %s" % packager)
    if not os.path.isdir(src):
        sys.exit("web_pack.py: no content folder %s" % src)

    walk = os.walk

    def sorted_walk(top, *args, **kwargs):
        for folder, dirs, files in walk(top, *args, **kwargs):
            dirs.sort()
            files.sort()
            yield folder, dirs, files

    def package_id():
        with open(data, "rb") as f:
            return uuid.UUID(bytes=hashlib.sha256(f.read()).digest()[:16], version=4)

    os.walk = sorted_walk
    uuid.uuid4 = package_id
    sys.stderr = DropReminder(sys.stderr)
    # From the package's own folder: the loader names the package as it was
    # given, so the build folder's path stays out of it.
    src, js, packager = os.path.abspath(src), os.path.abspath(js), os.path.abspath(packager)
    os.chdir(os.path.dirname(os.path.abspath(data)))
    data = os.path.basename(data)
    sys.argv = [packager, data, "--preload", src + "@/content", "--exclude", "*/.*",
                "--js-output=" + js, "--no-node"]
    sys.path.insert(0, os.path.dirname(os.path.abspath(packager)))
    try:
        runpy.run_path(packager, run_name="__main__")
    except SystemExit as e:
        if e.code not in (None, 0):
            raise
    finally:
        sys.stderr = sys.stderr.out


if __name__ == "__main__":
    main(sys.argv)

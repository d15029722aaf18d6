#!/usr/bin/env python3
"""Fails on an include that runs against the layering.

Each source folder sits on a layer; a file may include its own layer and the
layers below it, never one above:

    app
    sharing, info, editor, social, sdk, ui,
    photo_sources, promotions               (screens and clients)
    imaging, crypto, analytics, artwork
    platform

GTK (and its gdk, adwaita, glibmm and giomm companions) is included only in
platform/gtk/ and in the application object that is a Gtk::Application.
tests/, bench/ and fuzz/ may include anything.

Usage: check-layers.py [SOURCE_ROOT]   (default: the checkout this script is in)
"""
import pathlib
import re
import sys

LAYERS = {
    "app": 4,
    "sharing": 3, "info": 3, "editor": 3, "social": 3, "sdk": 3, "ui": 3, "photo_sources": 3, "promotions": 3,
    "imaging": 2, "crypto": 2, "analytics": 2, "artwork": 2,
    "platform": 1,
}
ANYTHING_GOES = {"tests", "bench", "fuzz"}
GTK_HOMES = ("platform/gtk/", "app/mugzap_application.")
GTK_HEADER = re.compile(r"#\s*include\s*<(gtk|gtkmm|gdk|adwaita|glibmm|giomm|webkit)[^>]*>")
OUR_HEADER = re.compile(r'#\s*include\s*"([a-z_]+)/[^"]+"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def problems(root: pathlib.Path):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        top = relative.split("/", 1)[0]
        if top in ANYTHING_GOES or top not in LAYERS:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if GTK_HEADER.match(line.strip()) and not relative.startswith(GTK_HOMES):
                yield f"{relative}:{number}: GTK outside platform/gtk/: {line.strip()}"
            match = OUR_HEADER.match(line.strip())
            if not match:
                continue
            target = match.group(1)
            if target in ANYTHING_GOES:
                yield f"{relative}:{number}: includes from {target}/: {line.strip()}"
            elif target in LAYERS and LAYERS[target] > LAYERS[top]:
                yield f"{relative}:{number}: {top}/ includes upwards from {target}/: {line.strip()}"
            elif target == "platform" and '"platform/gtk/' in line and not relative.startswith(("platform/gtk/", "app/")):
                yield f"{relative}:{number}: only the application includes the GTK host: {line.strip()}"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

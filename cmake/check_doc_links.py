#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the links of the generated HTML reference: every relative link names a file of the
reference, and every #anchor one that the named page defines. Prints each dead link; the exit
status is the number of them (0: none).

Usage: check_doc_links.py <html directory>
"""
import html
import pathlib
import re
import sys


def main():
    root = pathlib.Path(sys.argv[1])
    pages = {p: p.read_text(encoding="utf-8", errors="replace") for p in root.glob("*.html")}
    if not pages:
        print("no HTML page in %s" % root)
        return 1
    anchors = {p.name: set(re.findall(r'\b(?:id|name)="([^"]+)"', text))
               for p, text in pages.items()}
    dead = 0
    for page, text in sorted(pages.items()):
        for target in re.findall(r'\bhref="([^"]+)"', text):
            target = html.unescape(target)
            if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):  # a URL: not checked
                continue
            path, _, anchor = target.partition("#")
            linked = (page.parent / path) if path else page
            if not linked.exists():
                print("%s: dead link %s" % (page.name, target))
                dead += 1
            elif anchor and linked.suffix == ".html" and anchor not in anchors.get(linked.name, ()):
                print("%s: no anchor %s" % (page.name, target))
                dead += 1
    print("%d pages, %d dead links" % (len(pages), dead))
    return min(dead, 255)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Doxygen input filter for the project's Markdown pages (README, docs/*.md, CHANGELOG).

The pages are written for a Markdown viewer; this makes their links work in the generated
reference too, and writes the page to standard output with its lines where they were:

- a link to a heading, of the same page ([text](#heading-words)) or of another of the pages
  ([text](docs/api.md#heading-words)), gets a label on that heading that is unique in the
  reference (the page's name, then the heading's words), and becomes a link to that label;
- a link to the example program becomes a link to its page in the reference;
- a link to another file of the source tree that the reference does not contain becomes the
  file's name in code type (a reader of the reference has no source tree to follow it into);
- a backslash before a letter or digit outside code, which a Markdown viewer shows as it is and
  Doxygen would read as a command (\xC0), is doubled so that Doxygen shows it as it is too;
- an image, ![text](file), stays as it is: Doxygen copies it from its IMAGE_PATH.

Links to the other Markdown pages are left alone: Doxygen resolves them itself.

Usage: doxygen_filter.py <source root> <page>  (Doxygen appends the page).
"""
import pathlib
import re
import sys

# Pages given to Doxygen as pages of their own: links to these stay as they are.
PAGES = {"README.md", "CHANGELOG.md", "docs/api.md", "docs/performance.md"}
# Example programs shown in the reference, by their path in the source tree.
EXAMPLES = {"examples/demo.cpp"}

LINK = re.compile(r"(?<!!)\[([^\]]*)\]\(([^)\s]+)\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*$")


def slug(title):
    """The anchor that a Markdown viewer (GitHub's) gives a heading."""
    text = re.sub(r"[^\w\- ]", "", title.strip().lower())
    return text.replace(" ", "-")


def example_page(path):
    """The name of Doxygen's page for an example file: '.' is written _8 and '_' as __."""
    name = pathlib.PurePosixPath(path).name
    return name.replace("_", "__").replace(".", "_8") + "-example.html"


def literal_backslashes(line):
    """The line with each backslash before a letter or digit doubled, outside code spans."""
    parts = re.split(r"(`+[^`]*`+)", line)
    return "".join(part if part.startswith("`") else re.sub(r"\\(?=[A-Za-z0-9])", r"\\\\", part)
                   for part in parts)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    page = pathlib.Path(sys.argv[2]).resolve()
    lines = page.read_text(encoding="utf-8").split("\n")
    here = page.parent
    prefix = slug(page.stem)

    # The headings that links point to, from this page and from the other pages.
    wanted = set()
    for name in PAGES:
        other = root / name
        if not other.exists():
            continue
        for m in LINK.finditer(other.read_text(encoding="utf-8")):
            target, _, anchor = m.group(2).partition("#")
            linked = (other.parent / target).resolve() if target else other.resolve()
            if anchor and linked == page:
                wanted.add(anchor)

    def relink(match):
        text, target = match.group(1), match.group(2)
        if target.startswith("#"):
            return "[%s](#%s-%s)" % (text, prefix, target[1:])
        if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # a URL
            return match.group(0)
        file, _, anchor = target.partition("#")
        path = (here / file).resolve()
        try:
            relative = path.relative_to(root).as_posix()
        except ValueError:
            return match.group(0)
        if relative in PAGES:
            if anchor:  # labels are the reference's own: the page is found by the label
                return "[%s](#%s-%s)" % (text, slug(path.stem), anchor)
            return match.group(0)
        if relative in EXAMPLES:
            return "[%s](%s)" % (text, example_page(relative))
        return text if text.startswith("`") else "`%s`" % text

    fenced = False
    out = []
    for line in lines:
        if line.lstrip().startswith("```"):
            fenced = not fenced
        if not fenced:
            heading = HEADING.match(line)
            if heading and slug(heading.group(2)) in wanted and "{#" not in line:
                line = "%s {#%s-%s}" % (line.rstrip(), prefix, slug(heading.group(2)))
            line = literal_backslashes(LINK.sub(relink, line))
        out.append(line)
    sys.stdout.write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())

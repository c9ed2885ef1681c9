# SPDX-License-Identifier: MIT
"""The simple uppercase mapping of a code point, as the case table generators take it from
Python's unicodedata (whose version, unicodedata.unidata_version, the generated files name)."""


def simple_upper(cp):
    """UnicodeData.txt's simple uppercase mapping: str.upper() where that is one character; where
    the full mapping has several (SpecialCasing.txt, as for the Greek letters with
    ypogegrammeni, U+1F80 and on) the title-case form when that is one character (their simple
    uppercase mapping is their title-case one); the character itself otherwise (sharp s)."""
    if 0xD800 <= cp <= 0xDFFF:
        return cp
    for form in (chr(cp).upper(), chr(cp).title()):
        if len(form) == 1:
            return ord(form)
    return cp

# SPDX-License-Identifier: MIT
"""The simple case mappings of a code point, as the case table generator and the tests take them
from Python's unicodedata (whose version, unicodedata.unidata_version, the generated file names).
"""
import unicodedata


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


def simple_lower(cp):
    """UnicodeData.txt's simple lowercase mapping: str.lower() where that is one character; where
    the full mapping has several, its first when the others are combining marks (U+0130, capital
    I with dot above, whose full form is i and a combining dot above: its simple form is i); the
    character itself otherwise."""
    if 0xD800 <= cp <= 0xDFFF:
        return cp
    form = chr(cp).lower()
    if len(form) == 1:
        return ord(form)
    if all(unicodedata.category(c) == "Mn" for c in form[1:]):
        return ord(form[0])
    return cp

#!/usr/bin/env python3
"""Fails when a translation file is behind the program's texts.

check_ts.py LUPDATE SOURCE_DIR SOURCES_LIST TS_FILE...

Runs lupdate over the program's sources into copies of the .ts files (the
files themselves are left alone) and reports every text that is new or
unfinished (no translation yet), vanished (no longer in the program), or
whose translation lost a %1 placeholder or the & of its accelerator; a text
with a count (%n) needs every form the language has, each with its
placeholders. A text that begins with a space is the end of a sentence
whose start is elsewhere, which a translator cannot put in order: the
whole sentence goes to the translation, with %1 for what changes.
Exits 77 (skipped) when lupdate is not there.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LUPDATE_OPTIONS = ["-locations", "none", "-tr-function-alias", "translate+=Translated,translate+=TranslatedN"]


def text_of(element):
    """The element's text with lupdate's <byte value="xd"/> read back as CR."""
    if element is None:
        return ""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            value = child.get("value", "")
            parts.append(chr(int(value[1:], 16) if value.startswith("x") else int(value)))
        parts.append(child.tail or "")
    return "".join(parts)


def accelerators(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def problems(path):
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = text_of(context.find("name"))
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            where = "%s: %s %r" % (os.path.basename(path), name, source)
            if kind in ("vanished", "obsolete"):
                found.append("%s is no longer in the program" % where)
                continue
            if source.startswith(" "):
                found.append("%s begins with a space: a piece of a sentence" % where)
            forms = [text_of(form) for form in translation.iter("numerusform")] \
                if message.get("numerus") == "yes" and translation is not None else [text_of(translation)]
            if kind == "unfinished" or not forms or not all(form.strip() for form in forms):
                found.append("%s has no translation yet" % where)
                continue
            for text in forms:
                missing = sorted(set(re.findall(r"%[1-9]", source)) - set(re.findall(r"%[1-9]", text)))
                if missing:
                    found.append("%s: the translation %r lost %s" % (where, text, " ".join(missing)))
                if accelerators(source) and not accelerators(text):
                    found.append("%s: the translation has no accelerator (&)" % where)
    return found


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    lupdate, source_dir, sources_list, ts_files = argv[1], argv[2], argv[3], argv[4:]
    if not lupdate or not os.path.exists(lupdate):
        print("lupdate is not installed (Debian: qt6-l10n-tools); skipped")
        return 77
    with tempfile.TemporaryDirectory() as scratch:
        copies = []
        for ts in ts_files:
            copy = os.path.join(scratch, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            copies.append(copy)
        run = subprocess.run([lupdate, *LUPDATE_OPTIONS, "-I", source_dir, "@" + sources_list, "-ts", *copies],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        found = [p for copy in copies for p in problems(copy)]
    for p in found:
        print(p)
    if found:
        print("%d problems; after a change of texts run lupdate (see README, \"Translations\") and translate"
              % len(found))
        return 1
    print("every text of the program is translated in %d files" % len(ts_files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Lays out content JSON (scenes, prefabs) the way the content folder keeps it.

Any value whose one-line form fits in the line width stays on one line: a vector, a colour, a
transform, a component with a few fields, a placed prefab. Anything longer opens one member or
entry per line, indented by two spaces. Member order, number spellings ("2", "0.0", "1e-3") and
string contents are kept exactly, so the game reads the same values before and after.

    tools/format_content.py                 reformat content/scenes and content/prefabs in place
    tools/format_content.py FILE|DIR ...    reformat these files (folders: every *.json below)
    tools/format_content.py --check [...]   change nothing; list unformatted files, exit 1 if any

Standard library only.
"""

import argparse
import json
import sys
from pathlib import Path

WIDTH = 120
INDENT = "  "
DEFAULT_FOLDERS = ("content/scenes", "content/prefabs")


class Number(str):
    """A number kept as it is spelled in the file."""


def _reject_constant(name):
    raise ValueError(f"{name} is not JSON")


def _pairs(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError(f"member {json.dumps(key)} appears twice")
        seen[key] = value
    return seen


def parse(text):
    return json.loads(text, object_pairs_hook=_pairs, parse_float=Number, parse_int=Number,
                      parse_constant=_reject_constant)


def _typed(value):
    """value with every number and string marked by its kind, for comparing two readings."""
    if isinstance(value, dict):
        return [(k, _typed(v)) for k, v in value.items()]
    if isinstance(value, list):
        return [_typed(v) for v in value]
    return (type(value).__name__, value)


def _scalar(value):
    if isinstance(value, Number):
        return str(value)
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    return json.dumps(value, ensure_ascii=False)


def one_line(value):
    if isinstance(value, dict):
        return "{" + ", ".join(f"{_scalar(k)}: {one_line(v)}" for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return _scalar(value)


def layout(value, depth, used):
    """The text of value starting at a column where `used` characters of the line are taken
    (indent, key and the comma that may follow)."""
    flat = one_line(value)
    if not isinstance(value, (dict, list)) or not value or used + len(flat) <= WIDTH:
        return flat
    inner = INDENT * (depth + 1)
    if isinstance(value, dict):
        items = list(value.items())
        lines = []
        for i, (k, v) in enumerate(items):
            key = f"{_scalar(k)}: "
            comma = "," if i + 1 < len(items) else ""
            lines.append(inner + key + layout(v, depth + 1, len(inner) + len(key) + len(comma)) + comma)
        return "{\n" + "\n".join(lines) + "\n" + INDENT * depth + "}"
    lines = []
    for i, v in enumerate(value):
        comma = "," if i + 1 < len(value) else ""
        lines.append(inner + layout(v, depth + 1, len(inner) + len(comma)) + comma)
    return "[\n" + "\n".join(lines) + "\n" + INDENT * depth + "]"


def format_text(text):
    value = parse(text)
    # The top level always opens, so a file reads from its first member down.
    if isinstance(value, (dict, list)) and value:
        out = layout(value, 0, WIDTH + 1)
    else:
        out = one_line(value)
    out += "\n"
    if _typed(parse(out)) != _typed(value):
        raise AssertionError("the laid-out text reads back differently")
    return out


def content_files(args, root):
    targets = [Path(a) for a in args] or [root / d for d in DEFAULT_FOLDERS]
    files = []
    for target in targets:
        if target.is_dir():
            files.extend(sorted(target.rglob("*.json")))
        elif target.is_file():
            files.append(target)
        else:
            raise FileNotFoundError(f"{target}: no such file or folder")
    return files


def main():
    parser = argparse.ArgumentParser(description="Lay out content JSON with short values on one line.")
    parser.add_argument("--check", action="store_true", help="list files that are not laid out; change nothing")
    parser.add_argument("paths", nargs="*", help="files or folders (default: content/scenes, content/prefabs)")
    options = parser.parse_args()
    root = Path(__file__).resolve().parent.parent
    try:
        files = content_files(options.paths, root)
    except FileNotFoundError as error:
        print(error, file=sys.stderr)
        return 2
    failed = False
    unformatted = []
    for path in files:
        try:
            text = path.read_text(encoding="utf-8")
            formatted = format_text(text)
        except (ValueError, AssertionError, UnicodeDecodeError) as error:
            print(f"{path}: {error}", file=sys.stderr)
            failed = True
            continue
        if formatted == text:
            continue
        if options.check:
            unformatted.append(path)
        else:
            path.write_text(formatted, encoding="utf-8")
            print(f"formatted {path}")
    for path in unformatted:
        print(f"{path}: not laid out; run tools/format_content.py {path}")
    if failed:
        return 2
    return 1 if unformatted else 0


if __name__ == "__main__":
    sys.exit(main())

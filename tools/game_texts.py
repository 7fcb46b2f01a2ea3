#!/usr/bin/env python3
"""The game's shown texts and the Spanish table.

Lists every text the game shows that the table content/localization/GameTexts.json has no
Spanish text for: the labels (Text components) of every scene and prefab, the shown text fields
of the game's components (intro texts, feedback, the guide's instruction, job lines, lock hints)
and the texts the game's code puts on labels: literals set on a label and those it marks with
ShownText("...") wherever it builds them (a job counter's label also with its count). Exits 1
when one is missing.

    tools/game_texts.py                 list the missing texts, exit 1 if any
    tools/game_texts.py --all           list every shown text with its source
    tools/game_texts.py --missing-json  the missing texts as table entries to fill in

Texts are compared as the game compares them: "NEWLINE" and runs of line breaks count as one
break, and a text with numbers matches an entry with placeholders ({0}, {1}, ...). Texts
without a letter (numbers, symbols) need no entry.
"""
import argparse
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Component fields (paths into "fields") whose strings are shown to the player.
SHOWN_FIELDS = {
    "IntroController": ["introSceneStaticData.introString"],
    "FeedbackController": ["feedbackData.*"],
    "SimpleFeedbackController": ["feedbackData.*", "successTitle", "failTitle"],
    "VelkaButtonController": ["instruction", "damageStrings[]"],
    "TutorialInfoPanelController": ["isoInstruction"],
    "HighScoreText": ["prefix+number"],
    "LevelCompleteAnimator": ["feedbackString"],
    "GenerateDirtGrid": ["jobText", "progressLabel"],
    "TaskSelect": ["unlockHint"],
    "BonusLevelUI": ["unlockHint"],
}

# Statements of the game's code whose string literals end up on a label.
CODE_TRIGGERS = re.compile(r"->text\s*=|\.text\s*=|PraiseStep\(|SetBannerText\(|damageStrings\{|\bTr\(")
CODE_SKIP = re.compile(r"((GetInt|SetInt|GetString|SetString|HasKey|Find|Play|Log::\w+|CompareTag)\(|[=!]=)\s*$")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
# Texts the code marks as shown wherever it builds them: ShownText("Loads in the truck"), with
# printf conversions standing for numbers.
MARKED = re.compile(r'\bShownText\(\s*"((?:[^"\\]|\\.)*)"\s*\)')
CONVERSION = re.compile(r"%[-+ 0#]*\d*(?:\.\d+)?[dgfiu]")
# A job's counter reading ({label, done, needed, asPercent}): the HUD shows its label alone and
# with the count, "Loads in the truck  3 / 30" or "Trench dug  45%".
READING = re.compile(r'(?:=|\breturn)\s*\{\s*ShownText\(\s*"((?:[^"\\]|\\.)*)"\s*\)[^;{}]*,\s*(true|false)\s*\}')


def canonical(text):
    text = text.replace("NEWLINE", "\n")
    return re.sub(r"\n+", "\n", text)


def placeholders(text):
    count = [0]

    def number(match):
        mark = "{%d}" % count[0]
        count[0] += 1
        return mark

    return re.sub(r"(?:(?<![A-Za-z0-9])-)?\d+(?:\.\d+)?", number, text), count[0]


def needs_entry(text):
    return re.search(r"[^\W\d_]", text) is not None


def walk_fields(value, path, out):
    if isinstance(value, str):
        out.append((path, value))
    elif isinstance(value, dict):
        for key, item in value.items():
            walk_fields(item, path + "." + key if path else key, out)
    elif isinstance(value, list):
        for item in value:
            walk_fields(item, path + "[]", out)


def field_matches(pattern, path):
    if pattern.endswith(".*"):
        return path.startswith(pattern[:-1])
    return pattern.split("+")[0] == path


def content_texts():
    found = []
    files = sorted(glob.glob(os.path.join(ROOT, "content/scenes/*.json")))
    files += sorted(glob.glob(os.path.join(ROOT, "content/prefabs/**/*.json"), recursive=True))
    for path in files:
        where = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as f:
            data = json.load(f)

        def walk(node):
            if isinstance(node, dict):
                kind = node.get("type")
                fields = node.get("fields")
                if isinstance(kind, str) and isinstance(fields, dict):
                    if kind == "Text" and isinstance(fields.get("text"), str):
                        found.append((fields["text"], where))
                    for pattern in SHOWN_FIELDS.get(kind, []):
                        strings = []
                        walk_fields(fields, "", strings)
                        for field, text in strings:
                            if field_matches(pattern, field):
                                found.append((text + "{0}" if pattern.endswith("+number") else text, where))
                for item in node.values():
                    walk(item)
            elif isinstance(node, list):
                for item in node:
                    walk(item)

        walk(data)
    return found


def code_texts():
    found = []
    files = []
    for folder in ("game", "platform"):
        files += sorted(glob.glob(os.path.join(ROOT, folder, "**/*.cpp"), recursive=True))
        files += sorted(glob.glob(os.path.join(ROOT, folder, "**/*.h"), recursive=True))
    for path in files:
        where = os.path.relpath(path, ROOT)
        if "/autopilot/" in where:
            continue
        with open(path, encoding="utf-8") as f:
            source = f.read()
        source = re.sub(r"//[^\n]*", "", source)
        for match in MARKED.finditer(source):
            count = [0]

            def number(_):
                mark = "{%d}" % count[0]
                count[0] += 1
                return mark

            text = bytes(match.group(1), "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
            found.append((CONVERSION.sub(number, text), where))
        for match in READING.finditer(source):
            found.append((match.group(1) + ("  {0}%" if match.group(2) == "true" else "  {0} / {1}"), where))
        source = MARKED.sub("", source)
        for statement in re.split(r"[;}]\s*\n", source):
            if not CODE_TRIGGERS.search(statement):
                continue
            for match in LITERAL.finditer(statement):
                if CODE_SKIP.search(statement[: match.start()]):
                    continue
                text = bytes(match.group(1), "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
                if len(text) <= 1:
                    continue
                rest = statement[match.end():].lstrip()
                if rest.startswith("+ std::to_string"):
                    text += "{0}"
                found.append((text, where))
    return found


def load_table():
    with open(os.path.join(ROOT, "content/localization/GameTexts.json"), encoding="utf-8") as f:
        data = json.load(f)
    table = {}
    problems = []
    for entry in data.get("texts", []):
        english, spanish = entry.get("English", ""), entry.get("Spanish", "")
        if not english or not spanish:
            problems.append("entry without both texts: %r" % english)
            continue
        key = canonical(english)
        if key in table:
            problems.append("entry given twice: %r" % english)
        table[key] = spanish
        if sorted(re.findall(r"\{\d+\}", english)) != sorted(re.findall(r"\{\d+\}", spanish)):
            problems.append("placeholders differ: %r / %r" % (english, spanish))
    with open(os.path.join(ROOT, "content/localization/TJYLocalizationFile.json"), encoding="utf-8") as f:
        for item in json.load(f).get("items", []):
            if item.get("English") and item.get("Spanish"):
                table.setdefault(canonical(item["English"]), item["Spanish"])
    return table, problems


def has(table, text):
    key = canonical(text)
    if key in table:
        return True
    pattern, count = placeholders(key)
    return count > 0 and pattern in table


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--all", action="store_true", help="list every shown text with its source")
    parser.add_argument("--missing-json", action="store_true", help="print the missing texts as table entries")
    args = parser.parse_args()
    table, problems = load_table()
    texts = content_texts() + code_texts()
    if args.all:
        for text, where in texts:
            print("%s: %r" % (where, text))
        return 0
    missing = {}
    for text, where in texts:
        if needs_entry(text) and not has(table, text):
            missing.setdefault(text, where)
    if args.missing_json:
        print(json.dumps({"texts": [{"English": t, "Spanish": ""} for t in missing]}, ensure_ascii=False, indent=2))
        return 1 if missing else 0
    for problem in problems:
        print("GameTexts.json: " + problem)
    for text, where in missing.items():
        print("%s: no Spanish text for %r" % (where, text))
    if missing or problems:
        print("%d text%s without a Spanish text; add %s to content/localization/GameTexts.json"
              % (len(missing), "" if len(missing) == 1 else "s", "them" if len(missing) != 1 else "it"))
        return 1
    print("Every shown text (%d) has its Spanish text" % len(texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The content layout tool: what it keeps, what it puts on one line, and what it refuses."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import format_content as fc  # noqa: E402


class FormatContentTest(unittest.TestCase):
    def test_short_values_stay_on_one_line_and_long_ones_open(self):
        text = ('{"objects": [{"name": "Stake", "transform": {"position": [1.0, 0.5,\n -3.0]},'
                ' "components": [{"type": "Note", "fields": {"text": "' + "x" * 120 + '"}}]}]}')
        self.assertEqual(
            fc.format_text(text),
            '{\n'
            '  "objects": [\n'
            '    {\n'
            '      "name": "Stake",\n'
            '      "transform": {"position": [1.0, 0.5, -3.0]},\n'
            '      "components": [\n'
            '        {\n'
            '          "type": "Note",\n'
            '          "fields": {\n'
            '            "text": "' + "x" * 120 + '"\n'
            '          }\n'
            '        }\n'
            '      ]\n'
            '    }\n'
            '  ]\n'
            '}\n')

    def test_numbers_strings_and_order_are_kept_and_a_second_pass_changes_nothing(self):
        text = '{"b": 2, "a": [0.0, -0, 1e-3, 1E+2, 12345678901234567890], "s": "caf\\u00e9 \\"q\\"", "n": null}'
        once = fc.format_text(text)
        self.assertEqual(once, '{\n  "b": 2,\n  "a": [0.0, -0, 1e-3, 1E+2, 12345678901234567890],\n'
                               '  "s": "caf\u00e9 \\"q\\"",\n  "n": null\n}\n')
        self.assertEqual(fc.format_text(once), once)

    def test_the_width_counts_the_indent_key_and_comma(self):
        fits = "y" * (fc.WIDTH - len('  "k": [""],'))
        self.assertIn('"k": ["' + fits + '"],', fc.format_text('{"k": ["' + fits + '"], "z": 1}'))
        self.assertIn('"k": [\n', fc.format_text('{"k": ["' + fits + 'y"], "z": 1}'))

    def test_input_the_game_would_misread_is_refused(self):
        for text in ['{"a": 1, "a": 2}', '{"a": NaN}', '{"a": 1', '{"a": Infinity}']:
            with self.subTest(text=text), self.assertRaises(ValueError):
                fc.format_text(text)


if __name__ == "__main__":
    unittest.main()

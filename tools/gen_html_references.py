#!/usr/bin/env python3
"""Writes the table of HTML's named character references.

    gen_html_references.py OUT.cpp

The names come from Python's html.entities: html5 (every name a browser reads, with the few it also
reads without ";") and codepoint2name (HTML 4's names, which output uses to write a character as a
reference). The output is deterministic and rewritten only when its text changes.
"""

import html.entities
import os
import sys


def literal(text):
    # One \x escape per character: each ends at the next backslash, so no digit runs on.
    return 'L"' + ''.join('\\x%X' % ord(c) for c in text) + '"'


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    html5 = html.entities.html5
    names = sorted(k[:-1] for k in html5 if k.endswith(';'))
    lines = [
        '// Written by tools/gen_html_references.py from the named character references of HTML;',
        '// not to be edited.',
        '#include "engine/HTMLReferenceTable.h"',
        '',
        'const SHTMLReference g_aHTMLReferences[] = {',
    ]
    for name in names:
        legacy = 'true' if name in html5 else 'false'
        lines.append('    {L"%s", %s, %s},' % (name, literal(html5[name + ';']), legacy))
    lines += [
        '};',
        'const size_t g_nHTMLReferences = sizeof(g_aHTMLReferences) / sizeof(g_aHTMLReferences[0]);',
        '',
        'const SHTMLReferenceName g_aHTMLReferenceNames[] = {',
    ]
    for code in sorted(html.entities.codepoint2name):
        lines.append('    {0x%X, L"%s"},' % (code, html.entities.codepoint2name[code]))
    lines += [
        '};',
        'const size_t g_nHTMLReferenceNames = sizeof(g_aHTMLReferenceNames) / sizeof(g_aHTMLReferenceNames[0]);',
        '',
    ]
    text = '\n'.join(lines)
    try:
        with open(out, encoding='utf-8') as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Branch flips made by machine: every condition of an if, a while and a
?: in src/ negated, and every operand of its top-level && or || dropped
(made true in an &&, false in an ||). Each flip is a fault that
faults/run.py applies alone, as it does the hand-written list, and a test
of its preset must catch it.

    faults/flips.py [FILE...]     lists the flips, one a line

A flip is named by its file, its kind and the text it changes, numbered
where that text comes back in the file ("src/main.cpp negate `argc > 0`"),
so the name holds while the lines around it move. A condition that no
input reaches, or that only a system no test here runs on reaches, carries
a mark with its reason, at the end of its line or in the comment lines just
above it; the flips it covers must survive:

    if (n < kLongestName) {  // unreachable: no path is longer
    // not under Wine (`a`, `b`): only XP lacks the function
    if (a && b && c) {
    // only on Linux before 5.18 (`p != nullptr`): argc 0 gives no argv[0]

A mark covers every flip whose text starts on the line it marks, or only
the operands it names in backquotes. C++ is read only as far as this needs:
comments, literals and preprocessor lines are blanked, parentheses matched.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The preset that builds and tests each file's flips, release where none is
# named: the POSIX file's on the static musl build, whose end-to-end suite
# both fails each system call in turn and holds the run to the calls of a
# bare read. The flips of a condition named
# here run on windows-x86, as only the 32-bit target shows what it decides:
# WoW64's redirection of System32, and the ANSI command line of the build
# without the manifest.
PRESETS = {"src/os/os_windows.cpp": "windows-x64", "src/os/os_posix.cpp": "linux-musl"}
ONLY_32_BIT = {"src/os/os_windows.cpp": ["kernel32 != nullptr", "wide_arguments() != nullptr"]}
MARK = re.compile(r"//\s*(unreachable|not under Wine|only on [^(:]*[^(:\s])(?:\s*\(((?:`[^`]+`(?:,\s*)?)+)\))?:\s*\S")


def blank(source):
    """The source with comments, literals and preprocessor lines made spaces,
    so that every position still points at the same character."""
    out, i, at_line_start = list(source), 0, True
    while i < len(source):
        c = source[i]
        if source.startswith("//", i) or (c == "#" and at_line_start):
            start, end = i, source.find("\n", i) % (len(source) + 1)
            i = end
        elif source.startswith("/*", i):
            start, end = i, source.index("*/", i) + 2
            i = end
        elif c in "\"'":
            start = end = i + 1  # the quotes stay
            while source[end] != c:
                end += 2 if source[end] == "\\" else 1
            i = end + 1
        else:
            at_line_start = c == "\n" or (at_line_start and c.isspace())
            i += 1
            continue
        for k in range(start, end):
            out[k] = out[k] if out[k] == "\n" else " "
    return "".join(out)


def closing(code, i):
    """The index of the parenthesis that closes the one at i."""
    depth = 0
    for k in range(i, len(code)):
        depth += {"(": 1, ")": -1}.get(code[k], 0)
        if depth == 0:
            return k
    raise ValueError("unbalanced parentheses")


def ternary_start(code, q):
    """Where the condition of the ?: whose ? is at q starts."""
    depth, k = 0, q - 1
    while k >= 0:
        c = code[k]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0:
            if c in ",;{}?" or (c == ":" and code[k - 1] != ":" and code[k + 1] != ":"):
                break
            if c == "=" and code[k - 1] not in "=!<>" and code[k + 1] != "=":
                break
            if code[k - 5:k + 1] == "return" and not (code[k - 6].isalnum() or code[k - 6] == "_"):
                k += 1  # the word's last letter: the condition starts after it
                break
        k -= 1
    return k + 1


def conditions(code):
    """(start, end) of every condition, in order."""
    found = []
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        open_ = m.end() - 1
        found.append((open_ + 1, closing(code, open_)))
    for m in re.finditer(r"\?", code):
        found.append((ternary_start(code, m.start()), m.start()))
    return sorted(found)


def operands(code, start, end):
    """The spans of the top-level || operands, else of the && ones, and the
    value that drops one; none where there is a single operand."""
    for op, value in (("||", "false"), ("&&", "true")):
        spans, depth, last = [], 0, start
        for k in range(start, end):
            depth += {"(": 1, ")": -1, "[": 1, "]": -1}.get(code[k], 0)
            if depth == 0 and code.startswith(op, k) and k > last:
                spans.append((last, k))
                last = k + 2
        if spans:
            return spans + [(last, end)], value
    return [], None


def trim(source, start, end):
    while source[start].isspace():
        start += 1
    while source[end - 1].isspace():
        end -= 1
    return start, end


def mark_of(lines, line):
    """The mark that covers the given line (1-based), and the lines it stands
    on: at the line's end, or in the comment lines just above it."""
    here = MARK.search(lines[line - 1])
    if here:
        return here, {line}
    k = line - 2
    while k >= 0 and lines[k].lstrip().startswith("//"):
        above = MARK.match(lines[k].strip())
        if above:
            return above, set(range(k + 1, line))
        k -= 1
    return None, set()


def flips(path):
    """Every flip of the file at path (relative to the root), as dicts."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        source = f.read()
    code = blank(source)
    lines = source.split("\n")
    made, seen = [], {}

    def add(kind, start, end, replacement):
        start, end = trim(source, start, end)
        text = " ".join(source[start:end].split())
        line = source.count("\n", 0, start) + 1
        seen[kind, text] = seen.get((kind, text), 0) + 1
        mark, mark_lines = mark_of(lines, line)
        named = re.findall(r"`([^`]+)`", mark.group(2) or "") if mark else []
        x86 = kind == "negate" and text in ONLY_32_BIT.get(path, ())
        made.append(dict(kind=kind, text=text, path=path, line=line, start=start, end=end,
                         name=f"{path} {kind} `{text}`" + (f" #{seen[kind, text]}" if seen[kind, text] > 1 else ""),
                         preset="windows-x86" if x86 else PRESETS.get(path, "release"),
                         lines=set(range(line, source.count("\n", 0, end) + 2)) | mark_lines,
                         replacement=replacement.format(source[start:end]),
                         marked=mark is not None and (not named or (kind == "drop" and text in named))))

    for start, end in conditions(code):
        add("negate", start, end, "!({})")
        spans, value = operands(code, *trim(source, start, end))
        for s, e in spans:
            add("drop", s, e, value)
    return made


def stale():
    """The conditions ONLY_32_BIT names that their file no longer has."""
    return [f"flips.py: ONLY_32_BIT names `{text}`, no condition of {path}"
            for path, texts in ONLY_32_BIT.items() for text in texts
            if not any(f["kind"] == "negate" and f["text"] == text for f in flips(path))]


def sources():
    found = []
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)


if __name__ == "__main__":
    for p in sys.argv[1:] or sources():
        for flip in flips(p):
            print(f"{flip['preset']} {flip['name']} (line {flip['line']}){' MARKED' if flip['marked'] else ''}")

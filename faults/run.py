#!/usr/bin/env python3
"""The planted-fault check. Each fault is a small change to src/: a line of
faults/faults.txt, written by hand, or a branch flip that faults/flips.py
makes. Each is applied alone, its preset is built, and the tests it names
are run one at a time until one fails: that test caught it.

    faults/run.py [--list] [--changed-since REV|release] [PRESET | LINE | FILE | NAME]...

A fault counts as caught only where a test it names fails with it, each of
those tests having passed on the same build without it. The check fails
where a fault is not caught, where a hand-written one does not build or
its text is not in its file exactly once, where a pattern names no test,
or where a named test fails without the fault. A flip names every test of
its preset; one marked as unreachable where it stands (see flips.py) must
survive, and fails the check where a test catches it. A flip that does not
build is counted apart.

Each test has twice its time without the fault, and 15 s more, so a fault
that hangs costs seconds, not the suites' 300 s limit. A preset's build
tree is configured where it is missing, built before its first fault and
again after its last, so it ends as the sources are; every file is
restored after its fault, also when the run is interrupted.

The tests run the tool on copies, so a fault that damages its input (an
O_TRUNC in the open) damages only those. The work tree is read at the start
(every file git does not ignore) and again after each fault: a file that a
fault's tests changed, made or deleted fails the check, is named, and is put
back as it was, so that the next fault runs on the tree that the first did.

With PRESETs, LINEs of faults.txt, FILEs of src/ or the NAMEs of flips
(as flips.py lists them), only those faults run;
--changed-since keeps, of the flips, those on lines changed since REV, or
since the last release commit. --list checks the lists, the presets and
the patterns, and runs nothing.
"""
import os
import re
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no __pycache__ in the sources, which a release refuses
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flips  # noqa: E402

ROOT = flips.ROOT
LIST = os.path.join(ROOT, "faults", "faults.txt")
# PRESET TESTS FILE `TEXT` `REPLACEMENT` WHAT BREAKS
LINE = re.compile(r"^(\S+)\s+(\S+)\s+(\S+)\s+`([^`]*)`\s+`([^`]*)`\s+(\S.*)$")
FIXTURE = ("wine_start", "wine_stop")  # the one fixture: a preset's wineserver


def hand_faults():
    faults, errors = [], []
    with open(LIST, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            m = LINE.match(line.rstrip("\n"))
            if not m:
                errors.append(f"faults.txt:{number}: not PRESET TESTS FILE `TEXT` `REPLACEMENT` WHAT")
                continue
            preset, tests, path, text, replacement, what = m.groups()
            text, replacement = text.replace("\\n", "\n"), replacement.replace("\\n", "\n")
            try:
                with open(os.path.join(ROOT, path), encoding="utf-8") as source:
                    found = source.read().count(text)
            except OSError:
                found = 0
            if found != 1:
                errors.append(f"faults.txt:{number}: `{m.group(4)}` is in {path} {found} times, not once")
            faults.append(dict(name=f"faults.txt:{number} {path}: {what}", key=str(number), preset=preset,
                               tests=tests, path=path, text=text, replacement=replacement, flip=False,
                               marked=False))
    return faults, errors


def changed_lines(rev):
    """{path: set of line numbers} changed since rev in the work tree, or
    None (every line) where rev is "release" and no release commit, the
    last that set the project's version, is in the history."""
    if rev == "release":
        rev = subprocess.run(["git", "log", "-1", "--format=%h", "-G", "^    VERSION [0-9]", "--",
                              "CMakeLists.txt"], cwd=ROOT, capture_output=True, text=True).stdout.strip()
        print(f"faults: flips on lines changed since {rev or 'ever: no release commit in the history'}")
        if not rev:
            return None
    diff = subprocess.run(["git", "diff", "-U0", rev, "--", "src"], cwd=ROOT, capture_output=True,
                          text=True, check=True).stdout
    changed, path = {}, None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
        if m and path:
            first = int(m.group(1))
            changed.setdefault(path, set()).update(range(first, first + int(m.group(2) or 1)))
    return changed


def tree():
    """{path: (mode, bytes)} of every file in the work tree that git does
    not ignore; a tracked file that is missing is left out."""
    names = subprocess.run(["git", "ls-files", "-z", "-co", "--exclude-standard"], cwd=ROOT,
                           capture_output=True, check=True).stdout.decode().split("\0")
    files = {}
    for name in filter(None, names):
        path = os.path.join(ROOT, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = (os.stat(path).st_mode & 0o7777, f.read())
    return files


def restore(before):
    """The files that differ from `before` (a tree()), sorted, each put back:
    a changed or deleted one rewritten, a new one removed."""
    after = tree()
    changed = sorted(n for n in before.keys() | after.keys() if before.get(n) != after.get(n))
    for name in changed:
        path = os.path.join(ROOT, name)
        if name in before:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(before[name][1])
            os.chmod(path, before[name][0])
        else:
            os.remove(path)
    return changed


def run(args, log):
    return subprocess.run(args, cwd=ROOT, stdout=log, stderr=subprocess.STDOUT).returncode


def configure(preset, log):
    """The preset's build tree, configured where it is missing."""
    return (os.path.exists(os.path.join(ROOT, "build", preset, "CMakeCache.txt"))
            or run(["cmake", "--preset", preset], log) == 0)


def build(preset, log):
    return configure(preset, log) and run(["cmake", "--build", os.path.join("build", preset), "--parallel"], log) == 0


def test_names(preset, pattern=None):
    """The preset's tests, or those that pattern (a ctest -R regex) names."""
    listing = subprocess.run(["ctest", "--test-dir", os.path.join("build", preset), "-N", "-FA", "."]
                             + (["-R", pattern] if pattern else []),
                             cwd=ROOT, capture_output=True, text=True).stdout
    return re.findall(r"^\s*Test +#\d+: (\S+)$", listing, re.M)


def ctest(preset, names, log, junit, seconds=None):
    """{test: (state, seconds)} of the named tests, run in order without
    their fixture, within `seconds` where given; the state is passed,
    failed or skipped."""
    if os.path.exists(junit):
        os.remove(junit)
    args = ["ctest", "--test-dir", os.path.join("build", preset), "--output-on-failure", "-FA", ".",
            "--output-junit", junit, "-R", "^(" + "|".join(re.escape(n) for n in names) + ")$"]
    if seconds:
        args += ["--stop-time", time.strftime("%H:%M:%S", time.localtime(time.time() + seconds))]
    run(args, log)
    try:
        cases = ET.parse(junit).iter("testcase")
    except (OSError, ET.ParseError):
        return {}
    state = {"run": "passed", "fail": "failed", "notrun": "skipped"}
    return {c.get("name"): ("failed" if c.find("failure") is not None else state.get(c.get("status"), "failed"),
                            float(c.get("time", 0))) for c in cases}


def plant(fault, passed, log_path, junit):
    """'caught' with the test that failed, 'survived', 'not built', or 'no
    result' with the test that ctest gave none for."""
    path = os.path.join(ROOT, fault["path"])
    with open(path, encoding="utf-8") as f:
        original = f.read()
    if fault["flip"]:
        changed = original[:fault["start"]] + fault["replacement"] + original[fault["end"]:]
    else:
        changed = original.replace(fault["text"], fault["replacement"], 1)
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)
        with open(log_path, "w", encoding="utf-8") as log:
            if not build(fault["preset"], log):
                return "not built", None
            for name in fault["names"]:
                state = ctest(fault["preset"], [name], log, junit, 2 * passed[name] + 15).get(name)
                if state is None or state[0] == "failed":
                    return "caught" if state else "no result", name
        return "survived", None
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)


def verdict(fault, outcome, test):
    """(counted as, problem or None)."""
    if outcome == "caught":
        if fault["marked"]:
            return "caught", f"caught by {test}, though marked as never caught: drop its mark"
        return "caught", None
    if outcome == "survived":
        if fault["marked"]:
            return "marked", None
        if fault["flip"]:
            return "survived", f"SURVIVED: no test of {fault['preset']} failed, and no mark lets it"
        return "survived", f"SURVIVED: no test that {fault['tests']} names failed"
    if outcome == "no result":
        return "survived", f"ctest gave no result for {test}"
    if fault["flip"] and not fault["marked"]:
        return "not built", None  # the compiler caught it
    return "not built", "does not build"


def stop(*_):
    raise KeyboardInterrupt


def main(argv):
    sys.stdout.reconfigure(line_buffering=True)  # each fault's line as it ends, also into CI's log
    list_only = "--list" in argv
    since = argv[argv.index("--changed-since") + 1] if "--changed-since" in argv else None
    chosen = [a for a in argv if a not in ("--list", "--changed-since", since)]
    faults, errors = hand_faults()
    errors += flips.stale()
    changed = changed_lines(since) if since else None
    for path in flips.sources():
        for flip in flips.flips(path):
            if changed is None or flip["lines"] & changed.get(path, set()):
                faults.append(dict(flip, key=path, flip=True))
    faults = [f for f in faults if not chosen or {f["preset"], f["key"], f["name"]} & set(chosen)]
    presets = list(dict.fromkeys(f["preset"] for f in faults))
    known = subprocess.run(["cmake", "--list-presets"], cwd=ROOT, capture_output=True, text=True).stdout
    for preset in presets:
        if f'"{preset}"' not in known:
            errors.append(f"faults: no preset {preset} in CMakePresets.json")
    if list_only:
        for preset in (p for p in presets if f'"{p}"' in known):
            with open(os.devnull, "w", encoding="utf-8") as log:
                if not configure(preset, log):
                    errors.append(f"faults: {preset} does not configure here")
                    continue
            for fault in (f for f in faults if f["preset"] == preset and not f["flip"]):
                if not test_names(preset, fault["tests"]):
                    errors.append(f"{fault['name']}: {fault['tests']} names no test of {preset}")
    for error in errors:
        print(error)
    if list_only or errors:
        marked = sum(f["marked"] for f in faults)
        print(f"faults: {len(faults)} listed ({marked} marked), {len(errors)} errors")
        return 1 if errors else 0
    # A termination restores the file under change, as an interrupt does.
    signal.signal(signal.SIGTERM, stop)
    start = time.monotonic()
    before = tree()
    counts = {"caught": 0, "marked": 0, "not built": 0, "survived": 0}
    bad = []
    for preset in presets:
        logs = os.path.join(ROOT, "build", "faults", preset)
        os.makedirs(logs, exist_ok=True)
        junit = os.path.join(logs, "ctest-results.xml")
        mine = [f for f in faults if f["preset"] == preset]
        with open(os.path.join(logs, "build.log"), "w", encoding="utf-8") as log:
            if not build(preset, log):
                print(f"faults: {preset} does not build as it is (build/faults/{preset}/build.log)")
                return 1
            listed = test_names(preset)
            every = [n for n in listed if n not in FIXTURE]
            for fault in mine:
                fault["names"] = every if fault["flip"] else test_names(preset, fault["tests"])
            fixture = FIXTURE[0] in listed
            if fixture and ctest(preset, [FIXTURE[0]], log, junit).get(FIXTURE[0], ("",))[0] != "passed":
                print(f"faults: {preset}'s {FIXTURE[0]} fails (build/faults/{preset}/build.log)")
                return 1
            # Without the faults, every test they name must pass.
            needed = list(dict.fromkeys(n for f in mine for n in f["names"]))
            passed = {n: t for n, (state, t) in ctest(preset, needed, log, junit).items() if state == "passed"}
        damaged = restore(before)
        if damaged:
            bad.append(f"{preset} without a fault: its tests changed {', '.join(damaged)} "
                       "in the work tree (restored)")
            print(bad[-1])
        for number, fault in enumerate(mine, 1):
            where = f"{preset} {fault['name']}"
            failing = [n for n in fault["names"] if n not in passed]
            if not fault["names"] or failing:
                problem = (f"{', '.join(failing)} does not pass without the fault (build/faults/{preset}/build.log)"
                           if failing else f"{fault.get('tests', preset)} names no test")
                bad.append(f"{where}: {problem}")
                print(f"{where}: {problem}")
                continue
            log_path = os.path.join(logs, f"fault-{number}.log")
            t = time.monotonic()
            outcome, test = plant(fault, passed, log_path, junit)
            counted, problem = verdict(fault, outcome, test)
            counts[counted] += 1
            if problem:
                bad.append(f"{where}: {problem}")
            damaged = restore(before)
            took = f"{time.monotonic() - t:.0f} s"
            said = problem or (f"caught by {test}" if counted == "caught" else counted)
            print(f"{where}: {said} ({took}; build/faults/{preset}/fault-{number}.log)")
            if damaged:
                bad.append(f"{where}: its tests changed {', '.join(damaged)} in the work tree (restored)")
                print(bad[-1])
        with open(os.path.join(logs, "build.log"), "a", encoding="utf-8") as log:
            if fixture:
                ctest(preset, [FIXTURE[1]], log, junit)
            build(preset, log)
    for where in bad:
        print(f"NOT AS EXPECTED: {where}")
    print(f"faults: {counts['caught']} caught, {counts['marked']} marked and survived, "
          f"{counts['not built']} did not build, {len(bad)} not as expected, in {time.monotonic() - start:.0f} s")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

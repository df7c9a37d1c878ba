#!/usr/bin/env python3
"""Puts small faults into the code one at a time and says which of them the fast tests catch.

usage: scripts/mutate.py [--list FILE] [--only NAME ...] [--part NAME] [--jobs N]
                         [--build-jobs N] [--work DIR] [--keep] [--check]

Each mutant replaces one piece of text in one source file. The script clones the repository's
committed HEAD into a work folder (one clone per job), builds the fast tests there once
(unit_tests, sdl_keys_tests, web_keys_tests, without warnings as errors, since a fault often
leaves a variable unused), checks that they pass, and then for every mutant in turn: applies
it, rebuilds, runs the three test programs, and puts the file back. It prints each mutant's
fate as it comes, then the score:

  caught       a test failed, the tests crashed, or they did not end within the time limit
  survived     every test passed: a fault that no fast test sees
  stillborn    the mutant did not compile; it counts for nothing
  equivalent   marked so in the list (it changes nothing a user could see) and survived; a
               marked one that is caught anyway is reported as caught, with a note

The score is caught / (caught + survived). The list is read from the fenced block marked
`mutants` in docs/reliability.md unless --list names another file. In it, a line that starts
in the first column names a source file; each indented line below it is one mutant:

    NAME  FROM  -->  TO

with FROM and TO taken as they stand between the separators (outer blanks trimmed, \\n a line
break; an empty TO deletes FROM). FROM must occur exactly once in the file, or NAME ends in @N
to take its Nth occurrence. A NAME that starts with ~ marks an equivalent mutant; ` # ` after
TO begins a comment, for an equivalent one its reason. Lines starting with # are comments,
except `# part: NAME`, which puts the mutants after it into a part that --part can choose.

This is a tool for people looking for gaps in the tests, not a stage of the test command.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEST_PROGRAMS = ["tests/unit_tests", "tests/sdl_keys_tests", "tests/web_keys_tests"]
TEST_TIMEOUT_S = 120
BUILD_TIMEOUT_S = 900


@dataclass
class Mutant:
    path: str
    name: str
    before: str
    after: str
    occurrence: int = 0  # 0: the only one
    equivalent: bool = False
    note: str = ""
    line: int = 0  # in the list
    part: str = ""


@dataclass
class Result:
    mutant: Mutant
    fate: str
    detail: str = ""
    failed_tests: list = field(default_factory=list)


def unescape(text):
    """A list line's text as it stands in the source: \\n there is a line break."""
    return text.replace("\\n", "\n")


def read_list(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".md"):
        block = re.search(r"^```mutants\n(.*?)^```", text, re.M | re.S)
        if not block:
            sys.exit(f"mutate: no ```mutants block in {path}")
        first_line = text[: block.start(1)].count("\n") + 1
        text = block.group(1)
    else:
        first_line = 1
    mutants = []
    current = None
    part = ""
    for number, raw in enumerate(text.split("\n"), first_line):
        line = raw.rstrip()
        if line.startswith("# part:"):
            part = line[len("# part:"):].strip()
            continue
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if not line[0].isspace():
            current = line.strip()
            continue
        if current is None:
            sys.exit(f"mutate: {path}:{number}: a mutant before any file")
        body, _, note = line.strip().partition(" # ")
        name, _, change = body.partition(" ")
        before, separator, after = change.partition("-->")
        if not separator or not before.strip():
            sys.exit(f"mutate: {path}:{number}: expected NAME FROM --> TO")
        mutant = Mutant(current, name, unescape(before.strip()), unescape(after.strip()),
                        note=note.strip(), line=number, part=part)
        if mutant.name.startswith("~"):
            mutant.equivalent = True
            mutant.name = mutant.name[1:]
        if "@" in mutant.name:
            mutant.name, _, nth = mutant.name.partition("@")
            mutant.occurrence = int(nth)
        mutants.append(mutant)
    return mutants


def apply(source, mutant):
    """The text with the mutant in place, or an error saying why it cannot be placed."""
    count = source.count(mutant.before)
    if mutant.occurrence == 0:
        if count != 1:
            return None, f"its text occurs {count} times"
        at = source.index(mutant.before)
    else:
        if mutant.occurrence > count:
            return None, f"its text occurs only {count} times"
        at = -1
        for _ in range(mutant.occurrence):
            at = source.index(mutant.before, at + 1)
    return source[:at] + mutant.after + source[at + len(mutant.before):], None


def run(command, cwd, timeout):
    """Status and output of a command; status None when it ran out of time."""
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, text=True, errors="replace")
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as expired:
        output = expired.output or ""
        if isinstance(output, bytes):
            output = output.decode(errors="replace")
        return None, output


class Workspace:
    """A clone of the repository with a build of the fast tests in it."""

    def __init__(self, folder, build_jobs):
        self.source = os.path.join(folder, "src")
        self.build = os.path.join(folder, "build")
        self.build_jobs = build_jobs

    def prepare(self):
        if not os.path.isdir(self.source):
            subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", ROOT, self.source],
                           check=True)
        subprocess.run(["git", "-C", self.source, "fetch", "--quiet", ROOT, "HEAD"], check=True)
        subprocess.run(["git", "-C", self.source, "checkout", "--quiet", "--force",
                        "FETCH_HEAD"], check=True)
        subprocess.run(["cmake", "-S", self.source, "-B", self.build,
                        "-DCMAKE_BUILD_TYPE=Release", "-DOSC_BUILD_TESTS=ON",
                        "-DOSC_BUILD_BENCH=OFF", "-DOSC_WERROR=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
        status, output = self.build_tests()
        if status != 0:
            sys.exit("mutate: the unmutated tests do not build:\n" + output[-4000:])
        fate, detail, failed = self.test()
        if fate != "survived":
            sys.exit(f"mutate: the unmutated tests do not pass ({detail}): {failed}")

    def build_tests(self):
        return run(["cmake", "--build", self.build, "-j", str(self.build_jobs), "--target",
                    "unit_tests", "sdl_keys_tests", "web_keys_tests"], self.source,
                   BUILD_TIMEOUT_S)

    def test(self):
        """(fate, detail, failed tests) of one run of the test programs."""
        for program in TEST_PROGRAMS:
            status, output = run([os.path.join(self.build, program), "--gtest_brief=1"],
                                 self.build, TEST_TIMEOUT_S)
            failed = re.findall(r"^\[  FAILED  \] (\S+\.\S+)", output, re.M)
            failed = sorted(set(failed))
            if status is None:
                return "caught", f"{os.path.basename(program)} did not end", failed
            if status != 0:
                if failed:
                    return "caught", "", failed
                return "caught", f"{os.path.basename(program)} ended with status {status}", []
        return "survived", "", []

    def try_mutant(self, mutant):
        path = os.path.join(self.source, mutant.path)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        mutated, error = apply(original, mutant)
        if error:
            return Result(mutant, "misplaced", error)
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(mutated)
            status, _ = self.build_tests()
            if status != 0:
                return Result(mutant, "stillborn")
            fate, detail, failed = self.test()
            return Result(mutant, fate, detail, failed)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            # Newer than the mutant's object file, whatever the clock's resolution.
            later = time.time() + 2
            os.utime(path, (later, later))


def describe(result):
    m = result.mutant
    fate = "equivalent (survived)" if m.equivalent and result.fate == "survived" else result.fate
    text = f"{m.path} {m.name}: {fate}"
    if result.failed_tests:
        shown = ", ".join(result.failed_tests[:3])
        more = len(result.failed_tests) - 3
        text += f" by {shown}" + (f" (+{more})" if more > 0 else "")
    if result.detail:
        text += f" ({result.detail})"
    if m.equivalent and result.fate == "caught":
        text += " - marked equivalent, yet caught: the mark is wrong"
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--list", default=os.path.join(ROOT, "docs", "reliability.md"))
    parser.add_argument("--only", nargs="*", help="the mutants of these names, or of these files")
    parser.add_argument("--part", help="the mutants of this part of the list")
    parser.add_argument("--jobs", type=int, default=3, help="clones that try mutants at once")
    parser.add_argument("--build-jobs", type=int, default=2, help="compile jobs in each clone")
    parser.add_argument("--work", default=os.path.join(ROOT, "build-mutate"))
    parser.add_argument("--keep", action="store_true", help="keep the work folder afterwards")
    parser.add_argument("--check", action="store_true",
                        help="only check that every mutant can be placed in the checkout")
    args = parser.parse_args()

    mutants = read_list(args.list)
    if args.only:
        mutants = [m for m in mutants if m.name in args.only or m.path in args.only]
    if args.part:
        mutants = [m for m in mutants if m.part == args.part]
    if not mutants:
        sys.exit("mutate: no mutant to try")
    if args.check:
        bad = 0
        for m in mutants:
            with open(os.path.join(ROOT, m.path), encoding="utf-8") as f:
                _, error = apply(f.read(), m)
            if error:
                bad += 1
                print(f"{m.path} {m.name} (line {m.line}): {error}")
        print(f"{len(mutants)} mutants, {bad} that cannot be placed")
        return 1 if bad else 0
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           stdout=subprocess.PIPE, text=True, check=True).stdout
    if dirty:
        print("mutate: uncommitted changes are not tried; the clones hold HEAD", file=sys.stderr)

    os.makedirs(args.work, exist_ok=True)
    jobs = max(1, min(args.jobs, len(mutants)))
    spaces = [Workspace(os.path.join(args.work, f"clone-{i}"), args.build_jobs)
              for i in range(jobs)]
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(Workspace.prepare, spaces))
    print(f"mutate: {len(mutants)} mutants in {jobs} clones, built and passing in "
          f"{time.monotonic() - started:.0f} s", flush=True)

    free = list(spaces)
    free_lock = threading.Lock()
    printed = 0
    print_lock = threading.Lock()

    def attempt(mutant):
        nonlocal printed
        with free_lock:
            space = free.pop()
        try:
            result = space.try_mutant(mutant)
        finally:
            with free_lock:
                free.append(space)
        with print_lock:
            printed += 1
            print(f"[{printed:3}/{len(mutants)}] {describe(result)}", flush=True)
        return result

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(attempt, mutants))

    misplaced = [r for r in results if r.fate == "misplaced"]
    stillborn = [r for r in results if r.fate == "stillborn"]
    caught = [r for r in results if r.fate == "caught"]
    equivalent = [r for r in results if r.fate == "survived" and r.mutant.equivalent]
    survived = [r for r in results if r.fate == "survived" and not r.mutant.equivalent]
    wrongly_marked = [r for r in caught if r.mutant.equivalent]
    print()
    for title, group in (("Survived", survived), ("Stillborn", stillborn),
                         ("Not placed (fix the list)", misplaced),
                         ("Marked equivalent, yet caught", wrongly_marked)):
        if group:
            print(f"{title}:")
            for r in group:
                print(f"  {r.mutant.path} {r.mutant.name} (line {r.mutant.line}): "
                      f"{r.mutant.before} --> {r.mutant.after}")
    counted = len(caught) + len(survived)
    score = 100.0 * len(caught) / counted if counted else 0.0
    print(f"\n{len(results)} mutants: {len(caught)} caught, {len(survived)} survived, "
          f"{len(equivalent)} equivalent, {len(stillborn)} stillborn, {len(misplaced)} not placed"
          f"\nscore: {len(caught)}/{counted} = {score:.1f} % "
          f"(in {(time.monotonic() - started) / 60:.1f} minutes)")
    if not args.keep:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if misplaced else 0


if __name__ == "__main__":
    sys.exit(main())

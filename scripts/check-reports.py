#!/usr/bin/env python3
"""Checks what the test command's tools report, so that nothing passes unchecked.

usage:
  check-reports.py ctest TESTS_JSON JUNIT_XML
      TESTS_JSON is `ctest --show-only=json-v1`, JUNIT_XML the `--output-junit` report of the
      same selection. Fails when no test was selected, when a test has no timeout, or when a
      test did not run to a pass or a failure: a skipped test, one not run, a disabled one.
  check-reports.py compile-database COMPILE_COMMANDS FILE...
      Fails when a FILE (relative to the current folder) is not in the compile database, so
      that clang-tidy, which checks only what is there, would pass it over.
"""

import json
import os
import sys
import xml.etree.ElementTree as ElementTree


def check_ctest(tests_json, junit_xml):
    with open(tests_json, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    problems = []
    if not tests:
        problems.append("no tests were selected")
    for test in tests:
        timeout = [p for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not timeout or not timeout[0]["value"] > 0:
            problems.append(f"{test['name']} has no timeout")
    cases = list(ElementTree.parse(junit_xml).getroot().iter("testcase"))
    if len(cases) != len(tests):
        problems.append(f"{len(tests)} tests were selected, the report holds {len(cases)}")
    for case in cases:
        status = case.get("status")
        if status not in ("run", "fail") or case.find("skipped") is not None:
            problems.append(f"{case.get('name')} did not run: {status}")
    for problem in problems:
        print(f"ctest: {problem}", file=sys.stderr)
    return 1 if problems else 0


def check_compile_database(compile_commands, files):
    with open(compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    known = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in entries}
    missing = [name for name in files if os.path.realpath(name) not in known]
    if not files:
        print("compile database: no files to look for", file=sys.stderr)
        return 1
    for name in missing:
        print(f"compile database: {name} is not in {compile_commands}", file=sys.stderr)
    return 1 if missing else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "ctest":
        return check_ctest(argv[2], argv[3])
    if len(argv) >= 3 and argv[1] == "compile-database":
        return check_compile_database(argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Holds the README and the pages of docs/ against the programs they describe.

    check_docs.py CHECK --source DIR --build DIR --game PATH --replay PATH

CHECK is one of: readme, links, options, paths, exit-codes, test-stages, manual-pages,
source-layout.
Each reads the pages as a reader does and asks the built programs (their --help, their
exit codes), never a copy of what they say. Prints every claim that does not hold, and
exits 1 if there is any.
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

# The pages the README must lead to: everything a player does not need at once.
LINKED_PAGES = ["building.md", "testing.md", "benchmarks.md", "browser.md", "windows.md",
                "debian-package.md", "replaying.md", "source-layout.md", "running.md"]
README_LINES = 150
COMMANDS_WITHIN = 30

# Options of programs that are not ours, as the pages name them: those are the tools'
# business, not these checks'.
FOREIGN_OPTIONS = {
    "cmake": {"--preset", "--build", "--install", "--prefix", "--target"},
    "ctest": {"--preset"},
    "lintian": {"--pedantic", "--display-info"},
    "appstreamcli": {"--no-net"},
    "dpkg-deb": {"--field"},
}

# Paths in the source tree the pages name, from the top or, for the platform's folders,
# from src/ or src/platform/.
PATH_PATTERN = (r"(?<![\w/.-])((?:scripts|tests|bench|data|docs|src|web|platform|graphics|dos|keyboard|machine"
                r"|images|system|headless|terminal|sdl)/[\w./*-]*[\w*])")
# Folders a tool makes in the source tree when it runs.
MADE_BY_TOOLS = {"tests/web/node_modules"}


class Checks:
    def __init__(self, args):
        self.source = Path(args.source)
        self.build = Path(args.build)
        self.game = args.game
        self.replay = args.replay
        self.failures = []
        self._help = {}

    def fail(self, page, text):
        self.failures.append(f"{page}: {text}")

    def pages(self):
        return [self.source / "README.md"] + sorted((self.source / "docs").glob("*.md"))

    def name(self, page):
        return page.relative_to(self.source).as_posix()

    # --help of each program the pages give options to, read from the programs.
    def help_text(self, program):
        if program not in self._help:
            if program == "tictactoe":
                command = [self.game, "--help"]
            elif program == "tictactoe-replay":
                command = [self.replay, "--help"]
            elif program == "scripts/bench.sh":
                # bench.sh builds everything before it hands its arguments on; its options
                # are those of the measuring script.
                command = [sys.executable, str(self.source / "bench" / "run_bench.py"), "--help"]
            elif program == "scripts/make-screenshots.sh":
                # It prints its usage for an option it does not take, before doing anything.
                command = ["bash", str(self.source / program), "--no-such-option"]
            else:
                raise KeyError(program)
            run = subprocess.run(command, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
            self._help[program] = run.stdout + run.stderr
        return self._help[program]

    def options_of(self, program):
        """The options a program's --help lists as its own: those that begin a line of
        it ("  -h, --help"), and those in brackets on its usage line."""
        options = set()
        for line in self.help_text(program).splitlines():
            listed = re.match(r"\s+((?:-[a-zA-Z]|--[a-z][a-z0-9-]*)(?:, (?:-[a-zA-Z]|--[a-z][a-z0-9-]*))*)", line)
            if listed:
                options |= set(listed.group(1).split(", "))
            if line.lower().startswith("usage:"):
                options |= set(re.findall(r"\[(--?[a-zA-Z][a-z0-9-]*)", line))
        return options

    # --- the checks ---------------------------------------------------------------

    def readme(self):
        readme = self.source / "README.md"
        lines = readme.read_text().splitlines()
        if len(lines) > README_LINES:
            self.fail("README.md", f"{len(lines)} lines, more than {README_LINES}")
        head = "\n".join(lines[:COMMANDS_WITHIN])
        for command in ("scripts/play.sh", "scripts/test.sh"):
            if command not in head:
                self.fail("README.md", f"{command} is not within the first {COMMANDS_WITHIN} lines")
        text = readme.read_text()
        for page in LINKED_PAGES:
            if f"(docs/{page})" not in text:
                self.fail("README.md", f"no link to docs/{page}")

    def links(self):
        for page in self.pages():
            text = page.read_text()
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                file = (page.parent / path).resolve() if path else page
                if not file.exists():
                    self.fail(self.name(page), f"the link {target} leads nowhere")
                    continue
                if anchor and file.suffix == ".md" and anchor not in anchors(file.read_text()):
                    self.fail(self.name(page), f"the link {target}: {file.name} has no heading #{anchor}")

    def options(self):
        ours = ["tictactoe-replay", "tictactoe", "scripts/bench.sh", "scripts/make-screenshots.sh"]
        known = set().union(*(self.options_of(p) for p in ours), *FOREIGN_OPTIONS.values())
        for page in self.pages():
            for snippet in code_snippets(page.read_text()):
                # A command line of one of ours: each of its options is in that one's --help.
                for program, rest in commands_in(snippet, ours):
                    for option in re.findall(r"(?<![\w/.-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![\w-])", rest):
                        if option not in self.options_of(program):
                            self.fail(self.name(page), f"`{program} {option}`: not in {program} --help")
                # An option on its own: one of ours, or a tool's the pages use.
                for option in re.findall(r"^(--[a-z][a-z0-9-]*)", snippet):
                    if option not in known:
                        self.fail(self.name(page), f"`{option}`: no program here takes it")
        cache = (self.build / "CMakeCache.txt").read_text()
        building = self.source / "docs" / "building.md"
        for option in sorted(set(re.findall(r"`(?:-D)?(TICTACTOE_[A-Z_]+)", building.read_text()))):
            if not re.search(rf"^{option}:", cache, re.M):
                self.fail(self.name(building), f"{option} is no option of the build")

    def paths(self):
        targets = None
        for page in self.pages():
            for snippet in code_snippets(page.read_text()):
                for path in re.findall(PATH_PATTERN, snippet):
                    if path in MADE_BY_TOOLS:
                        continue
                    # The source layout names a platform folder's files from src/platform.
                    roots = [self.source, self.source / "src", self.source / "src" / "platform"]
                    matches = [m for root in roots for m in (root.glob(path) if "*" in path else [root / path])]
                    matches = [m for m in matches if m.exists()]
                    if not matches:
                        self.fail(self.name(page), f"{path} is not in the source tree")
                    elif path.startswith("scripts/") and path.endswith(".sh") and not os.access(matches[0], os.X_OK):
                        self.fail(self.name(page), f"{path} cannot be run")
                # Paths in the release build: a file the build makes, or a target it can.
                for path in re.findall(r"build/release/([\w./-]*\w)", snippet):
                    if (self.build / path).exists():
                        continue
                    if targets is None:
                        listing = subprocess.run(["cmake", "--build", str(self.build), "--target", "help"],
                                                 capture_output=True, text=True, timeout=120).stdout
                        targets = set(re.findall(r"^\.\.\. (\S+)", listing, re.M))
                    if Path(path).name not in targets:
                        self.fail(self.name(page), f"build/release/{path}: the build makes no such file")

    def exit_codes(self):
        running = self.source / "docs" / "running.md"
        table = exit_code_table(running.read_text())
        # Every code the game's --help names is in the page's table.
        stated = re.search(r"Exit code:(.*?)(?:\n\n|$)", self.help_text("tictactoe"), re.S)
        if not stated:
            self.fail("tictactoe --help", "names no exit code")
        else:
            # "tictactoe(6)" is the manual page's section, no exit code.
            for code in re.findall(r"(?<!\()\b(\d+)\b(?!\))", stated.group(1)):
                if int(code) not in table:
                    self.fail(self.name(running), f"exit code {code}, which tictactoe --help names, is not in the table")
        no_display = {"DISPLAY": "", "WAYLAND_DISPLAY": "", "SDL_VIDEODRIVER": ""}
        missing = str(self.build / "no-such-folder" / "run.keys")
        game_cases = [
            (0, [self.game, "--help"], {}),
            (0, [self.game, "--version"], {}),
            (2, [self.game, "--no-such-option"], {}),
            (2, [self.game, "an-argument"], {}),
            (2, [self.game, "--playback", missing], {}),
            (2, [self.game, "--record", missing], {}),
            (1, [self.game], no_display),
        ]
        for code, command, env in game_cases:
            if code not in table:
                self.fail(self.name(running), f"exit code {code} is not in the table")
            self.expect_code(running, code, command, env)

        replaying = self.source / "docs" / "replaying.md"
        text = " ".join(replaying.read_text().split())
        whole_run = "@2000 x @8000 1 1 @12000 0 0 @30000 k @31000 q"
        replay_cases = [
            ("replay stops with exit code 3", 3, [self.replay, "--keys", "@2000 x"]),
            ("is exit code 2", 2, [self.replay, "--no-such-option"]),
            ("otherwise its exit code is the game's", 0, [self.replay, "--keys", whole_run]),
        ]
        for words, code, command in replay_cases:
            if words not in text:
                self.fail(self.name(replaying), f"does not say \"{words}\"")
            self.expect_code(replaying, code, command, {})

    def expect_code(self, page, code, command, env):
        environment = dict(os.environ)
        environment.update(env)
        for name, value in env.items():
            if not value:
                environment.pop(name, None)
        run = subprocess.run(command, capture_output=True, text=True, timeout=120, env=environment,
                             stdin=subprocess.DEVNULL, cwd=self.build)
        if run.returncode != code:
            shown = " ".join(Path(command[0]).name if n == 0 else a for n, a in enumerate(command))
            self.fail(self.name(page), f"`{shown}` ends with {run.returncode}, not {code}: {run.stderr.strip()[:300]}")

    def test_stages(self):
        testing = self.source / "docs" / "testing.md"
        stages = re.search(r"\n1\. .*?\n\n", testing.read_text(), re.S)
        if not stages:
            self.fail(self.name(testing), "lists no stages")
            return
        named = re.findall(r"`((?:scripts|tests|build)/[\w./-]+)`", stages.group(0))
        script = (self.source / "scripts" / "test.sh").read_text()
        commands = [line.strip() for line in script.splitlines()
                    if line.strip() and not line.strip().startswith(("#", "echo"))]
        # Each command the list names runs, in the list's order, and the last one last.
        position = -1
        for command in named:
            found = [n for n, line in enumerate(commands) if command in line and n > position]
            if not found:
                self.fail(self.name(testing), f"{command} does not run after the stages before it in scripts/test.sh")
                continue
            position = found[0]
        if named and named[-1] not in commands[-1]:
            self.fail(self.name(testing), f"scripts/test.sh ends with `{commands[-1]}`, not {named[-1]}")

    def source_layout(self):
        layout = self.source / "docs" / "source-layout.md"
        named = set(code_snippets(layout.read_text()))
        named_words = " ".join(named)
        src = self.source / "src"
        # Every folder of src/, by its path from src/ or from src/platform/, or as a
        # file of it the page names.
        # (Python's bytecode caches and hidden folders are no part of the sources.)
        for folder in sorted(p for p in src.rglob("*") if p.is_dir() and not
                             any(part == "__pycache__" or part.startswith(".") for part in p.relative_to(src).parts)):
            relative = folder.relative_to(src).as_posix()
            inside_platform = folder.relative_to(src / "platform").as_posix() if relative.startswith("platform/") else None
            spellings = {f"src/{relative}/", f"{relative}/"} | ({f"{inside_platform}/"} if inside_platform else set())
            if not spellings & named and not any(f"{s}" in named_words for s in spellings):
                self.fail(self.name(layout), f"src/{relative}/ is not in the layout")
        # And the headers the layers meet on.
        for header in sorted((src / "platform").glob("*.h")):
            if header.name not in named:
                self.fail(self.name(layout), f"src/platform/{header.name}, a header of the host seam, is not in the layout")

    def manual_pages(self):
        for program, page in (("tictactoe", "tictactoe.6"), ("tictactoe-replay", "tictactoe-replay.6")):
            file = self.build / "data" / page
            entries = manual_entries(file.read_text())
            # Each option of --help has its entry under OPTIONS.
            tagged = set()
            for section, tag, _ in entries:
                if section == "OPTIONS":
                    tagged |= set(re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![\w-])", tag))
            for option in sorted(self.options_of(program) - tagged):
                self.fail(page, f"{option}, which {program} --help names, has no entry under OPTIONS")
            # No entry is said twice, word for word, in one page.
            seen = {}
            for section, tag, body in entries:
                words = " ".join((tag + " " + body).split())
                if words in seen:
                    shown = " ".join(tag.replace('"', "").split())
                    self.fail(page, f"the entry \"{shown}\" under {section} repeats the one under {seen[words]}")
                seen.setdefault(words, section)


def manual_entries(roff):
    """(section, tag, body) of each tagged paragraph (.TP) of a manual page, the roff
    escapes of dashes undone."""
    entries = []
    section = ""
    lines = roff.replace("\\-", "-").splitlines()
    n = 0
    while n < len(lines):
        line = lines[n]
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
        elif line.startswith(".TP") and n + 1 < len(lines):
            tag = re.sub(r"^\.B[IR]? ", "", lines[n + 1])
            body = []
            n += 2
            while n < len(lines) and not lines[n].startswith((".TP", ".SH", ".PP")):
                body.append(lines[n])
                n += 1
            entries.append((section, tag, "\n".join(body)))
            continue
        n += 1
    return entries


def anchors(markdown):
    found = set()
    for heading in re.findall(r"^#+ (.+)$", markdown, re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        found.add(slug)
    return found


def code_snippets(markdown):
    """The text in backticks, and each line of the indented code blocks."""
    snippets = re.findall(r"`([^`\n]+)`", markdown)
    snippets += [line.strip() for line in markdown.splitlines() if line.startswith("    ") and line.strip()]
    return snippets


def commands_in(snippet, programs):
    """(program, the rest of the command) for each of `programs` the snippet runs."""
    found = []
    for part in re.split(r"&&|\|\||;|\|", snippet.split("#")[0] if not snippet.startswith("#") else ""):
        words = part.split()
        for n, word in enumerate(words):
            base = word.rsplit("/", 1)[-1] if not word.startswith("scripts/") else word
            if base in programs:
                found.append((base, " ".join(words[n + 1:])))
                break
    return found


def exit_code_table(markdown):
    return {int(code) for code in re.findall(r"^\| (\d+) \|", markdown, re.M)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("check", choices=["readme", "links", "options", "paths", "exit-codes", "test-stages",
                                          "manual-pages", "source-layout"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--replay", required=True)
    args = parser.parse_args()
    checks = Checks(args)
    getattr(checks, args.check.replace("-", "_"))()
    for failure in dict.fromkeys(checks.failures):
        print(failure)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())

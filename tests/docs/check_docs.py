#!/usr/bin/env python3
"""Holds the README and the pages of docs/ against the programs they describe.

    check_docs.py CHECK --source DIR --build DIR --game PATH --replay PATH

CHECK is one of: readme, links, options, paths, exit-codes, test-stages, manual-pages,
source-layout, rooms, build-options, package-dependencies, run-text-length, licence.
Each reads the pages as a reader does and asks the built programs (their --help, their
exit codes), never a copy of what they say. Prints every claim that does not hold, and
exits 1 if there is any.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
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
# Whole runs typed at a person's pace, of two to five moves, each ending with the
# credits file: the title's key, the moves (a taken cell typed too is one more move),
# the result's key and the credits' key.
WHOLE_RUNS = [
    (2, "@7915 space @8352 2 @10516 2 @11706 0 @12917 0 @14284 space @23406 space"),
    (3, "@5091 space @6034 0 @6611 2 @8240 1 @9383 2 @11480 1 @12838 0 @15481 space @21443 space"),
    (4, "@4193 space @6198 0 @6954 1 @7726 2 @7990 2 @9797 1 @10374 2 @11355 2 @11780 1 @15637 space "
        "@32737 space"),
    (5, "@7037 space @7374 1 @9136 0 @10414 0 @12533 1 @14006 2 @15566 1 @16542 1 @18282 1 @19290 1 @20820 2 "
        "@24644 space @35299 space"),
]
# What scripts/bench.sh --help must not run: it prints before it builds or installs.
BUILDING_TOOLS = ("cmake", "sudo", "apt-get")
# Folders a tool makes in the source tree when it runs.
MADE_BY_TOOLS = {"tests/web/node_modules"}


class Checks:
    def __init__(self, args):
        self.source = Path(args.source).resolve()
        self.build = Path(args.build).resolve()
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
                self._help[program] = self.bench_help()
                return self._help[program]
            elif program == "scripts/make-screenshots.sh":
                # It prints its usage for an option it does not take, before doing anything.
                command = ["bash", str(self.source / program), "--no-such-option"]
            else:
                raise KeyError(program)
            run = subprocess.run(command, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
            self._help[program] = run.stdout + run.stderr
        return self._help[program]

    def bench_help(self):
        """scripts/bench.sh --help, run as a reader runs it, where building or installing
        anything is a claim that fails: cmake, sudo and apt-get are stand-ins that say
        they were called."""
        with tempfile.TemporaryDirectory(dir=self.build) as folder:
            called = Path(folder) / "called"
            for tool in BUILDING_TOOLS:
                stand_in = Path(folder) / tool
                stand_in.write_text(f'#!/bin/sh\necho "{tool} $*" >>"{called}"\nexit 1\n')
                stand_in.chmod(0o755)
            environment = dict(os.environ, PATH=f"{folder}:{os.environ.get('PATH', '')}")
            run = subprocess.run(["bash", str(self.source / "scripts" / "bench.sh"), "--help"], capture_output=True,
                                 text=True, timeout=60, stdin=subprocess.DEVNULL, env=environment)
            if called.exists():
                lines = called.read_text().splitlines()
                self.fail("scripts/bench.sh", f"--help runs `{lines[0]}` before it prints the help")
            elif run.returncode != 0:
                self.fail("scripts/bench.sh", f"--help ends with {run.returncode}: {run.stderr.strip()[:300]}")
            return run.stdout + run.stderr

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
        defined = build_options(self.source)
        for option in sorted(set(re.findall(r"`(?:-D)?(TICTACTOE_[A-Z_]+)", building.read_text()))):
            if not re.search(rf"^{option}:", cache, re.M) and option not in defined:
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

    def rooms(self):
        testing = self.source / "docs" / "testing.md"
        text = testing.read_text()
        section = re.search(r"^## The rooms of the suite\n(.*?)(?=^## )", text, re.S | re.M)
        if not section:
            self.fail(self.name(testing), "has no section \"The rooms of the suite\"")
            return
        table = set(re.findall(r"^\| `([\w-]+)` \|", section.group(1), re.M))
        folders = {p.name for p in (self.source / "tests").iterdir()
                   if p.is_dir() and not p.name.startswith(".") and p.name not in ("__pycache__", "node_modules")}
        # Each folder of tests/ is a room of the table, or named in the text beside it.
        for folder in sorted(folders - table):
            if f"`tests/{folder}/`" not in section.group(1):
                self.fail(self.name(testing), f"tests/{folder}/ is neither a room of the table nor named beside it")
        for room in sorted(table - folders):
            self.fail(self.name(testing), f"the room `{room}` is no folder of tests/")

    def build_options(self):
        building = self.source / "docs" / "building.md"
        table = set(re.findall(r"^\| `(TICTACTOE_[A-Z0-9_]+)` \|", building.read_text(), re.M))
        for option, where in sorted(build_options(self.source).items()):
            if option not in table:
                self.fail(self.name(building), f"{option} ({where}) is not in the table of options")

    def package_dependencies(self):
        """Each package that holds a library the programs link is named, in backticks, on
        the package's page: what dpkg-shlibdeps puts into Depends."""
        page = self.source / "docs" / "debian-package.md"
        named = set(code_snippets(page.read_text()))
        # A build under the sanitizers is a debug build linking their run-times and more:
        # only a build like the package's links what the package depends on.
        if re.search(r"^TICTACTOE_SANITIZE:BOOL=ON$", (self.build / "CMakeCache.txt").read_text(), re.M):
            print("a build under the sanitizers: not the package's libraries, nothing to try")
            return
        for program in (self.game, self.replay):
            readelf = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, timeout=60)
            ldd = subprocess.run(["ldd", program], capture_output=True, text=True, timeout=60).stdout
            resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", ldd, re.M))
            for library in re.findall(r"\(NEEDED\).*\[(.*)\]", readelf.stdout):
                path = resolved.get(library)
                if not path:
                    self.fail(Path(program).name, f"needs {library}, which ldd does not find")
                    continue
                package = library_package(path)
                if not package:
                    self.fail(Path(program).name, f"needs {path}, which no installed package holds")
                elif package not in named:
                    self.fail(self.name(page), f"`{package}` ({library}, which {Path(program).name} needs) "
                                               "is not among the dependencies")

    def run_text_length(self):
        """The length the page gives a whole run's text, held against the texts --check
        gives whole runs of two to five moves, typed at a person's pace."""
        replaying = self.source / "docs" / "replaying.md"
        text = " ".join(replaying.read_text().split())
        claim = re.search(r"a whole run is about (\d+) characters and (\d+) more for each move typed: "
                          r"(\d+)-(\d+) for a match of two to five moves", text)
        if not claim:
            self.fail(self.name(replaying), "gives no length of a whole run's text")
            return
        base, per_move, shortest, longest = map(int, claim.groups())
        with tempfile.TemporaryDirectory(dir=self.build) as folder:
            for moves, keys in WHOLE_RUNS:
                file = Path(folder) / f"{moves}-moves.keys"
                file.write_text(keys + "\n")
                run = subprocess.run([self.replay, "--check", str(file)], capture_output=True, text=True,
                                     timeout=120, stdin=subprocess.DEVNULL)
                found = re.search(r"ends with exit code 0; as a run text: (ttt\S+)", run.stdout)
                if not found:
                    self.fail("tictactoe-replay --check", f"a whole run of {moves} moves: {run.stdout}{run.stderr}")
                    continue
                length = len(found.group(1))
                if not shortest <= length <= longest or abs(length - (base + per_move * moves)) > 1:
                    self.fail(self.name(replaying), f"a whole run of {moves} moves is {length} characters, not "
                                                    f"about {base} + {per_move} x {moves}, within {shortest}-{longest}")

    def licence(self):
        readme = (self.source / "README.md").read_text()
        licence_file = self.source / "LICENSE"
        if not re.search(r"^## Licence\n\n[^#]*\bMIT licence \(\[LICENSE\]\(LICENSE\)\)", readme, re.M):
            self.fail("README.md", "does not say, under ## Licence, that the code is under the MIT licence "
                                   "([LICENSE](LICENSE))")
        if not licence_file.exists():
            self.fail("LICENSE", "is missing")
            return
        licence = licence_file.read_text()
        holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M)
        if not licence.startswith("MIT License\n") or not holder:
            self.fail("LICENSE", "is not the MIT licence with its copyright line")
            return
        permission = " ".join(licence[holder.end():].split())
        # The Debian copyright file gives the port's files the same licence (Expat, as
        # Debian names MIT's), word for word, and the same holder.
        copyright_file = (self.source / "packaging" / "copyright").read_text()
        stanza = re.search(r"^Files: \*\n(.*?)(?:\n\n|\Z)", copyright_file, re.S | re.M)
        if not stanza:
            self.fail("packaging/copyright", "has no stanza for Files: *")
            return
        fields = stanza.group(1)
        named = re.search(r"^License: (\S+)\n((?: .*\n?)*)", fields, re.M)
        if not named or named.group(1) != "Expat":
            self.fail("packaging/copyright", "Files: * is not under the Expat (MIT) licence")
        elif " ".join(re.sub(r"^ \.$", "", named.group(2), flags=re.M).split()) != permission:
            self.fail("packaging/copyright", "the licence text of Files: * is not LICENSE's")
        if holder.group(1).split(" ", 1)[-1] not in fields:
            self.fail("packaging/copyright", f"Files: * does not name LICENSE's holder, {holder.group(1)}")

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


def build_options(source):
    """The build's options, as the CMake files define them (option() or a cached set()),
    each with the file that does."""
    found = {}
    files = [source / "CMakeLists.txt", *sorted(source.glob("cmake/*.cmake"))]
    for folder in ("src", "data", "packaging", "tests", "bench", "fuzz", "web"):
        files += sorted(p for p in (source / folder).rglob("*")
                        if p.name == "CMakeLists.txt" or p.suffix == ".cmake")
    for file in files:
        if not file.is_file() or "node_modules" in file.parts:
            continue
        text = file.read_text()
        for option in re.findall(r"\boption\(\s*(TICTACTOE_\w+)", text) + \
                re.findall(r"\bset\(\s*(TICTACTOE_\w+)\s[^)]*?\bCACHE\b", text):
            found.setdefault(option, file.relative_to(source).as_posix())
    return found


def library_package(path):
    """The installed package that holds a library, as dpkg-shlibdeps finds it: by its
    path, or by the same path through /usr (Debian's merged /usr)."""
    candidates = [path, "/usr" + path] if not path.startswith("/usr/") else [path, path[len("/usr"):]]
    for candidate in candidates:
        owner = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True, timeout=60)
        if owner.returncode == 0:
            return owner.stdout.split(":", 1)[0].strip()
    return None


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
                                          "manual-pages", "source-layout", "rooms", "build-options",
                                          "package-dependencies", "run-text-length", "licence"])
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

#!/usr/bin/env python3
"""Adding texts with BELVOX against SQLite FTS5 on the same corpora.

For every corpus, in interleaved pairs (the order within a pair alternates):
  new       BELVOX.EXE adds every text into a new database, driven through
            its key script (main menu, function 2, a new database, every file
            marked, a comment); python3 with sqlite3 reads the same files and
            inserts them into a new FTS5 table (tokenizer unicode61) in one
            transaction.
  existing  the same for the second half of the texts, into a database that
            holds the first half.
  query     one word as a whole process: BELVOX.EXE with the database on its
            command line (the word, its hit list, the end) against the sqlite3
            command line; once in a directory that holds only the database
            ('word'), once in the directory it was built in, beside all its
            texts (+texts), and there again with the database's files
            written anew and renamed into place just before each BELVOX run
            (+changed: the first query after adding texts, which reads the
            directory for the notice file and checks the files whole; later
            ones find both recorded in BVX_CACHE).
Each step prints both medians, the ratio BELVOX / FTS5 and the peak resident
memory of both processes (one more run of each under /usr/bin/time). Wall-clock figures: run it on a quiet machine and
repeat it; it reports, it never fails on a figure.

The corpora (code page 437 with CR LF, made once and kept in --dir):
  fortunes-6000  the first 6000 German fortunes (fortunes-de), one per file
  fortunes       all German fortunes
  wordlist       100 files of 10 000 words of /usr/share/dict/ngerman (wngerman)
                 drawn at random with a fixed seed, one word per line
  german         the manual pages and HTML documents of bench/make_german_corpus.sh
The Debian packages they need (and the build's own) are installed when
missing, through scripts/ensure-packages.

Usage: bench/compare_with_fts5.py [--build DIR] [--dir DIR] [--pairs N]
                                  [--query-pairs N] [corpus ...]
Without --build the release build in build-rel/ is configured and brought up
to date first.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
CORPORA = ["fortunes-6000", "fortunes", "wordlist", "german"]
PACKAGES = ["sqlite3", "python3", "fortunes-de", "wngerman", "man-db", "html2text", "manpages-de",
            "manpages-de-dev", "gimp-help-de", "libreoffice-help-de", "debian-reference-de", "maint-guide-de",
            "debian-edu-doc-de", "debian-faq-de", "developers-reference-de"]
FORTUNES = Path("/usr/share/games/fortunes/de")
WORD_LIST = Path("/usr/share/dict/ngerman")
QUERY_WORD = {"fortunes-6000": "und", "fortunes": "und", "wordlist": "haus", "german": "datei"}

NEW_KEYS = "2{INS}BENCH{ENTER}{INS}{ESC}jBenchmark{ENTER}{DUMP}{ENTER}{ESC}"
EXISTING_KEYS = "2{ENTER}{INS}{ESC}jBenchmark{ENTER}{DUMP}{ENTER}{ESC}"
ADDED = "Texte wurden hinzugefügt"

# Run by a python3 process of its own, so that start-up and reading the
# files are measured as they are for BELVOX.
FTS5_INSERT = r"""
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE VIRTUAL TABLE IF NOT EXISTS texte USING fts5(name, body, tokenize='unicode61')")
def rows(directory):
    for name in sorted(os.listdir(directory)):
        if name.endswith(".TXT"):
            with open(os.path.join(directory, name), "rb") as f:
                yield name, f.read().decode("cp437")
with db:
    db.executemany("INSERT INTO texte(name, body) VALUES (?, ?)", rows(sys.argv[2]))
db.close()
"""


def log(text):
    print(text, file=sys.stderr, flush=True)


# ------------------------------------------------------------ corpora

def to_cp437(data: bytes) -> bytes:
    """UTF-8 to code page 437 as bench/make_german_corpus.sh converts."""
    return subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", "CP437//TRANSLIT"], input=data,
                          stdout=subprocess.PIPE, check=False).stdout


def clean_lines(text: bytes):
    """Lines without control characters other than the tabulator."""
    drop = bytes(range(0, 9)) + bytes(range(11, 32))
    return [line.translate(None, drop) for line in text.split(b"\n")]


def write_texts(target: Path, texts):
    target.mkdir(parents=True)
    for n, lines in enumerate(texts, 1):
        (target / f"T{n:05d}.TXT").write_bytes(b"".join(line + b"\r\n" for line in lines))


def fortunes():
    """Every German fortune in the sorted order of the fortune files."""
    for path in sorted(FORTUNES.iterdir()):
        if path.is_symlink() or not path.is_file() or path.suffix == ".dat":
            continue
        current = []
        for line in clean_lines(to_cp437(path.read_bytes())) + [b"%"]:
            if line.rstrip(b"\r") == b"%":
                if any(chr(c).isalnum() for text in current for c in text if c < 128):
                    yield current
                current = []
            else:
                current.append(line)


def word_list_texts():
    """Words drawn at random (a fixed seed), so that nearly every one is new to its text."""
    words = [w for w in clean_lines(to_cp437(WORD_LIST.read_bytes())) if w]
    draw = random.Random(18)
    for _ in range(100):
        yield [draw.choice(words) for _ in range(10000)]


def make_corpus(name: str, root: Path) -> Path:
    target = root / "corpora" / name
    if (target / ".complete").exists():
        return target
    if target.exists():
        shutil.rmtree(target)
    log(f"making the corpus {name} in {target}")
    if name == "fortunes-6000":
        texts = fortunes()
        write_texts(target, (t for _, t in zip(range(6000), texts)))
    elif name == "fortunes":
        write_texts(target, fortunes())
    elif name == "wordlist":
        write_texts(target, word_list_texts())
    else:
        subprocess.run([str(SOURCE / "bench" / "make_german_corpus.sh"), str(target)], check=True,
                       stdout=subprocess.DEVNULL)
    (target / ".complete").touch()
    return target


def texts_of(corpus: Path):
    return sorted(p for p in corpus.iterdir() if p.suffix == ".TXT")


# ------------------------------------------------------------ processes

def timed(argv, cwd, env):
    """Runs one process, its output discarded; returns its wall-clock seconds."""
    here = os.getcwd()
    os.chdir(cwd)  # posix_spawn here has no chdir of its own
    try:
        null = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=null)
        _, status = os.waitpid(pid, 0)
        seconds = time.perf_counter() - start
    finally:
        os.chdir(here)
    if status != 0:
        raise RuntimeError(f"{' '.join(argv)} in {cwd} ended with status {status}")
    return seconds


def peak(argv, cwd, env):
    """Runs one process under /usr/bin/time; returns its peak resident memory in MB.

    A child of this script would inherit the script's own high-water mark
    through fork and exec, so the small time program starts it instead.
    """
    report = Path(cwd) / ".peak"
    timed(["/usr/bin/time", "-f", "%M", "-o", str(report), *argv], cwd, env)
    kilobytes = int(report.read_text().split()[-1])
    report.unlink()
    return kilobytes / 1024


class Belvox:
    def __init__(self, program: Path, scratch: Path):
        self.program = program
        self.scratch = scratch
        scratch.mkdir(parents=True, exist_ok=True)
        shutil.rmtree(scratch / "cache", ignore_errors=True)  # what earlier runs recorded

    def env(self, directory: Path, keys: str, screen: Path):
        keyfile = self.scratch / "keys"
        keyfile.write_text(keys, encoding="utf-8")
        env = {k: v for k, v in os.environ.items() if not k.startswith("BVX_")}
        env.update(BVX_KEYS=str(keyfile), BVX_SCREEN=str(screen), BVX_DRIVES=f"C={directory}",
                   BVX_CACHE=str(self.scratch / "cache"))
        return env

    def add(self, launch, directory: Path, keys: str, documents: int):
        """Adds every text of `directory` (which holds STANDARD.PRT and maybe BENCH)."""
        screen = self.scratch / "screen"
        screen.unlink(missing_ok=True)
        result = launch([str(self.program)], directory, self.env(directory, keys, screen))
        dump = screen.read_text(encoding="utf-8", errors="replace")
        catalog = directory / "BENCH.$DC"
        if ADDED not in dump or not catalog.exists() or catalog.stat().st_size != 129 * documents:
            raise RuntimeError(f"BELVOX did not add the {documents} texts of {directory}:\n{dump[-4000:]}")
        return result

    def query(self, launch, directory: Path, word: str):
        screen = self.scratch / "query-screen"
        screen.unlink(missing_ok=True)
        env = self.env(directory, word + "{ENTER}{ESC}{SHIFT-F10}", screen)
        result = launch([str(self.program), "BENCH"], directory, env)
        if "=== end exit" not in screen.read_text(encoding="utf-8", errors="replace"):
            raise RuntimeError(f"the query of {word} in {directory} did not end normally")
        return result


def fts5_add(launch, database: Path, texts_dir: Path):
    return launch([sys.executable, "-c", FTS5_INSERT, str(database), str(texts_dir)], texts_dir, os.environ)


def fts5_query(launch, database: Path, word: str):
    sql = f"SELECT rowid FROM texte WHERE texte MATCH '{word}'"
    return launch([shutil.which("sqlite3"), str(database), sql], database.parent, os.environ)


# ------------------------------------------------------------ set-ups

def link_texts(texts, target: Path):
    for path in texts:
        os.link(path, target / path.name)


def fresh_dir(path: Path) -> Path:
    if path.exists():
        shutil.rmtree(path)
    path.mkdir(parents=True)
    return path


def remove_database(directory: Path):
    for path in directory.glob("BENCH.*"):
        path.unlink()


def prepare_run_dir(path: Path, texts, prt: Path) -> Path:
    fresh_dir(path)
    shutil.copy(prt, path / "STANDARD.PRT")
    link_texts(texts, path)
    return path


def settle(directory: Path):
    """Waits until the directory and the database's files last changed more than two seconds ago."""
    latest = max([directory.stat().st_ctime] + [p.stat().st_ctime for p in directory.glob("BENCH.*")])
    while time.time() - latest <= 2.1:
        time.sleep(0.1)


def rewrite_database(directory: Path):
    """Writes the database's files anew and renames them into place, as adding texts does."""
    for path in directory.glob("BENCH.*"):
        fresh = path.with_name("bench-fresh")
        shutil.copy(path, fresh)
        os.replace(fresh, path)


def copy_database(source: Path, target: Path):
    for path in source.glob("BENCH.*"):
        shutil.copy(path, target / path.name)


# ------------------------------------------------------------ measurement

def compare(corpus, files, megabytes, step, count, belvox_step, fts5_step, unit="s"):
    """Interleaved pairs of timed runs, then one run of each for its peak memory."""
    b, f = [], []
    for i in range(count):
        if i % 2 == 0:
            b.append(belvox_step(timed))
            f.append(fts5_step(timed))
        else:
            f.append(fts5_step(timed))
            b.append(belvox_step(timed))
    scale = 1000.0 if unit == "ms" else 1.0
    bm = statistics.median(b) * scale
    fm = statistics.median(f) * scale
    print(f"{corpus:14} {files:6d} {megabytes:6.2f}  {step:8}  {bm:8.3f} {fm:8.3f} {unit:2}  {bm / fm:5.2f} x"
          f"  {belvox_step(peak):6.1f} {fts5_step(peak):6.1f}", flush=True)


def measure(name, corpus: Path, root: Path, belvox: Belvox, prt: Path, count: int, query_count: int):
    texts = texts_of(corpus)
    half = len(texts) // 2
    first, second = texts[:half], texts[half:]
    megabytes = sum(p.stat().st_size for p in texts) / 1e6
    work = fresh_dir(root / "work" / name)

    # New database: everything.
    new_dir = prepare_run_dir(work / "new", texts, prt)
    sqlite_new = work / "new.sqlite"

    def belvox_new(launch):
        remove_database(new_dir)
        return belvox.add(launch, new_dir, NEW_KEYS, len(texts))

    def fts5_new(launch):
        sqlite_new.unlink(missing_ok=True)
        return fts5_add(launch, sqlite_new, new_dir)

    compare(name, len(texts), megabytes, "new", count, belvox_new, fts5_new)

    # Existing database: the first half made once, the second half added.
    base_dir = prepare_run_dir(work / "base", first, prt)
    belvox.add(timed, base_dir, NEW_KEYS, len(first))
    sqlite_base = work / "base.sqlite"
    fts5_add(timed, sqlite_base, base_dir)
    add_dir = prepare_run_dir(work / "add", second, prt)
    sqlite_add = work / "add.sqlite"

    def belvox_existing(launch):
        remove_database(add_dir)
        copy_database(base_dir, add_dir)
        return belvox.add(launch, add_dir, EXISTING_KEYS, len(texts))

    def fts5_existing(launch):
        shutil.copy(sqlite_base, sqlite_add)
        return fts5_add(launch, sqlite_add, add_dir)

    compare(name, len(second), sum(p.stat().st_size for p in second) / 1e6, "existing", count, belvox_existing,
            fts5_existing)

    # One word, as a whole process, on the database of every text: in a
    # directory of its own, and where it was built, beside the texts.
    word = QUERY_WORD[name]
    query_dir = fresh_dir(work / "query")
    shutil.copy(prt, query_dir / "STANDARD.PRT")
    copy_database(new_dir, query_dir)
    # A query records what it learnt (the notice file missing, the check
    # at open passed) only of files and directories unchanged for two
    # seconds; later queries then read neither again.
    settle(query_dir)
    compare(name, len(texts), megabytes, f"'{word}'", query_count, lambda launch: belvox.query(launch, query_dir, word),
            lambda launch: fts5_query(launch, sqlite_new, word), unit="ms")
    settle(new_dir)
    compare(name, len(texts), megabytes, "+texts", query_count, lambda launch: belvox.query(launch, new_dir, word),
            lambda launch: fts5_query(launch, sqlite_new, word), unit="ms")

    def belvox_after_change(launch):
        rewrite_database(new_dir)
        return belvox.query(launch, new_dir, word)

    compare(name, len(texts), megabytes, "+changed", query_count, belvox_after_change,
            lambda launch: fts5_query(launch, sqlite_new, word), unit="ms")
    shutil.rmtree(work)


def release_build() -> Path:
    build = SOURCE / "build-rel"
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release", "-DBVX_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "-j8", "--target", "belvox", "make_standard_prt"],
                   check=True, stdout=subprocess.DEVNULL)
    return build


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, help="build directory holding BELVOX.EXE (default: build-rel, built)")
    parser.add_argument("--dir", type=Path, default=Path("/tmp/bvx-fts5"), help="corpora and work directories")
    parser.add_argument("--pairs", type=int, default=5, help="interleaved pairs per adding step")
    parser.add_argument("--query-pairs", type=int, default=21, help="interleaved pairs of the query")
    parser.add_argument("corpora", nargs="*", help="some of " + ", ".join(CORPORA) + " (default: all)")
    args = parser.parse_args()
    unknown = [c for c in args.corpora if c not in CORPORA]
    if unknown:
        parser.error("unknown corpus: " + ", ".join(unknown))

    subprocess.run([str(SOURCE / "scripts" / "ensure-packages"), *PACKAGES], check=True)
    build = args.build.resolve() if args.build else release_build()
    program = build / "BELVOX.EXE"
    root = args.dir.resolve()
    root.mkdir(parents=True, exist_ok=True)
    prt = root / "STANDARD.PRT"
    subprocess.run([str(build / "make_standard_prt"), str(prt)], check=True)
    belvox = Belvox(program, root / "scratch")

    print(f"{'corpus':14} {'files':>6} {'MB':>6}  {'step':8}  {'BELVOX':>8} {'FTS5':>8}     {'ratio':>7}"
          f"  {'peak MB':>6} {'FTS5':>6}")
    for name in args.corpora or CORPORA:
        corpus = make_corpus(name, root)
        measure(name, corpus, root, belvox, prt, args.pairs, args.query_pairs)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The thinking half of scripts/kill-harness.sh (which runs the programs; this only reads).

  make-paired DIR GENES_FA          writes a small paired sample (R1 plain, R2 gzip) into DIR
  plan SETDIR STRIDE|auto:MOST      reads SETDIR/ref.trace and SETDIR/clean, writes SETDIR/plan.json
                                    and prints one line per kill for the shell (auto: the smallest
                                    stride that keeps the kills at MOST or fewer)
  judge SETDIR CASEDIR G            judges one kill (CASEDIR/killed, CASEDIR/run), prints JSON
  table RESULTS SETDIR...           prints the table and the summary; exit status 1 when torn
                                    or different, 2 when a kill could not be placed

strace counts injections per thread and per syscall, never across threads, so "the Nth write of
the run" has no direct spelling: each kill is placed as "the kth <syscall> of some thread, on
path P" (or on any path), chosen so that no other thread reaches its own kth first in the
reference run. Where every spelling is beaten by an earlier thread (the end-of-pass result files
come from a thread of their own, after the main thread has written the same file), the run is
first stopped just after an earlier syscall and traced afresh from there, which restarts every
count.
"""
import gzip
import hashlib
import json
import os
import random
import re
import sys
import unicodedata

WRITES = {"write", "pwrite64", "writev", "pwritev", "pwritev2"}
RENAMES = {"rename", "renameat", "renameat2"}
LOCK = "00_运行中.lock"
LOG = "00_日志.txt"
EARLIER_RUN = "00_上次运行"
MERGED = re.compile(r"^00_clean_reads_合并（(\d{14})）\.txt$")

# What differs between two runs of the same inputs: the clock and the folder. Nothing else may.
TIME = re.compile(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")
STAMP = re.compile("（\\d{14}）".encode())


def mask(data, folder):
    data = data.replace(folder.encode(), b"<folder>")
    data = TIME.sub(b"<time>", data)
    return STAMP.sub("（<stamp>）".encode(), data)


def mask_name(name):
    return re.sub(r"（\d{14}）", "（<stamp>）", name)


def digest(data):
    return hashlib.sha256(data).hexdigest()[:20]


def is_output(name):
    return name.startswith("00_") and name != LOCK and not name.startswith(EARLIER_RUN + "/")


# ---------------------------------------------------------------------------------------------
# The strace log (-f -y -xx): every byte of strings and paths is \xHH, so only separators and
# brackets are left bare and a plain split is safe.

HEX = re.compile(r"\\x([0-9a-f]{2})")


def unhex(text):
    return HEX.sub(lambda m: chr(int(m.group(1), 16)), text).encode("latin-1")


def split_args(text):
    pieces, depth, start, quoted = [], 0, 0, False
    for i, c in enumerate(text):
        if c == '"':
            quoted = not quoted
        elif quoted:
            continue
        elif c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            pieces.append(text[start:i].strip())
            start = i + 1
    pieces.append(text[start:].strip())
    return pieces


def fd_path(arg):
    m = re.match(r"^(-?\d+|AT_FDCWD)<(.*)>(?:\(deleted\))?$", arg)
    if not m:
        return (arg, None)
    return (m.group(1), unhex(m.group(2)).decode("utf-8", "replace"))


def string_arg(arg):
    m = re.match(r'^"(.*)"(\.\.\.)?$', arg)
    return unhex(m.group(1)) if m else b""


def parse_trace(path):
    """Syscall records in the order they were entered, each with where it ended."""
    records, pending, seq = [], {}, 0
    line_re = re.compile(r"^(\d+) +(.*)$")
    for line in open(path, encoding="latin-1"):
        seq += 1
        m = line_re.match(line.rstrip("\n"))
        if not m:
            continue
        tid, body = int(m.group(1)), m.group(2)
        if body.startswith("+++") or body.startswith("---"):
            continue
        r = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", body)
        if r:
            rec = pending.pop(tid, None)
            if rec is None:
                continue
            rec["text"] += r.group(2)
            rec["exit"] = seq
            finish(rec)
            continue
        c = re.match(r"^(\w+)\((.*)$", body)
        if not c:
            continue
        rec = {"tid": tid, "name": c.group(1), "text": c.group(2), "entry": seq, "exit": seq}
        records.append(rec)
        if rec["text"].endswith("<unfinished ...>"):
            rec["text"] = rec["text"][: -len("<unfinished ...>")].rstrip()
            pending[tid] = rec
        else:
            finish(rec)
    for rec in records:
        rec.setdefault("args", [])
        rec.setdefault("ret", None)
    return records


def finish(rec):
    text = rec["text"]
    # strace pads the return value of a call resumed after another thread's line: ")   = 0".
    ends = list(re.finditer(r"\)\s+= ", text))
    if not ends:
        rec["args"], rec["ret"], rec["ret_path"] = split_args(text.rstrip(")")), None, None
        return
    cut = ends[-1]
    rec["args"] = split_args(text[: cut.start()])
    m = re.match(r"^\s*(-?\d+)(?:<(.*)>)?", text[cut.end() :])
    rec["ret"] = int(m.group(1)) if m else None
    rec["ret_path"] = unhex(m.group(2)).decode("utf-8", "replace") if m and m.group(2) else None


def rename_paths(rec):
    a = rec["args"]
    if rec["name"] == "rename":
        return string_arg(a[0]).decode("utf-8", "replace"), string_arg(a[1]).decode("utf-8", "replace")
    return string_arg(a[1]).decode("utf-8", "replace"), string_arg(a[3]).decode("utf-8", "replace")


# ---------------------------------------------------------------------------------------------
# Replaying the reference run's file calls: what each file held just before each kill point,
# and which contents the program meant to be seen (a file closed after writing, or renamed in).


class Folder:
    def __init__(self, folder):
        self.folder = folder
        self.names = {}  # name in the folder -> inode (a bytearray in a list, shared by fds)
        self.fds = {}  # fd -> [inode, position, writing, append]
        self.published = {}  # name -> (digest, size) of its last published content
        self.versions = {}  # name -> every digest it was published with

    def rel(self, path):
        if path and path.startswith(self.folder + "/"):
            return path[len(self.folder) + 1 :]
        return None

    def publish(self, name, inode):
        masked = mask(bytes(inode[0]), self.folder)
        self.published[name] = (digest(masked), len(masked))
        self.versions.setdefault(name, set()).add(digest(masked))

    def apply(self, rec):
        name, a, ret = rec["name"], rec["args"], rec["ret"]
        if ret is None or ret < 0:
            return
        if name in ("openat", "open", "creat"):
            path = rec["ret_path"]
            rel = self.rel(path)
            flags = a[2] if name == "openat" else (a[1] if name == "open" else "O_CREAT|O_WRONLY|O_TRUNC")
            if rel is None:
                self.fds.pop(ret, None)
                return
            inode = self.names.get(rel)
            if inode is None:
                inode = [bytearray()]
                if "O_CREAT" in flags:
                    self.names[rel] = inode
            if "O_TRUNC" in flags:
                inode[0] = bytearray()
            writing = "O_WRONLY" in flags or "O_RDWR" in flags
            self.fds[ret] = [inode, 0, writing, "O_APPEND" in flags]
        elif name == "close":
            fd = int(fd_path(a[0])[0])
            entry = self.fds.pop(fd, None)
            if entry and entry[2]:
                for n, inode in self.names.items():
                    if inode is entry[0]:
                        self.publish(n, inode)
        elif name in ("write", "pwrite64"):
            fd = int(fd_path(a[0])[0])
            entry = self.fds.get(fd)
            if not entry:
                return
            data = string_arg(a[1])[:ret]
            pos = int(a[3]) if name == "pwrite64" else (len(entry[0][0]) if entry[3] else entry[1])
            buf = entry[0][0]
            if len(buf) < pos:
                buf.extend(b"\0" * (pos - len(buf)))
            buf[pos : pos + len(data)] = data
            if name == "write":
                entry[1] = pos + len(data)
        elif name == "ftruncate":
            entry = self.fds.get(int(fd_path(a[0])[0]))
            if entry:
                size = int(a[1])
                buf = entry[0][0]
                del buf[size:]
                buf.extend(b"\0" * (size - len(buf)))
        elif name == "lseek":
            entry = self.fds.get(int(fd_path(a[0])[0]))
            if entry:
                entry[1] = ret
        elif name in RENAMES:
            old, new = (self.rel(p) for p in rename_paths(rec))
            if old in self.names:
                inode = self.names.pop(old)
                if new is not None:
                    self.names[new] = inode
                    self.publish(new, inode)
        elif name in ("unlink", "unlinkat"):
            rel = self.rel(string_arg(a[0] if name == "unlink" else a[1]).decode("utf-8", "replace"))
            self.names.pop(rel, None)

    def state(self):
        return contents_by_name({n: mask(bytes(inode[0]), self.folder)
                                 for n, inode in self.names.items() if n != LOCK and "/" not in n})


def contents_by_name(files):
    """Masked name -> the distinct contents under it. The merged file is named after the second
    each pass writes it in, so one run leaves one or two of them, alike but for the name."""
    out = {}
    for n, data in files.items():
        out.setdefault(mask_name(n), set()).add((digest(data), len(data)))
    return {n: sorted(list(v) for v in vs) for n, vs in out.items()}


def newest_merged(names):
    found = sorted((MERGED.match(n).group(1), n) for n in names if MERGED.match(n))
    return found[-1][1] if found else None


def event_paths(rec, folder):
    """The folder's paths a write or rename touches (relative), or None when it touches none."""
    if rec["name"] in WRITES:
        path = fd_path(rec["args"][0])[1] if rec["args"] else None
        rel = path[len(folder) + 1 :] if path and path.startswith(folder + "/") else None
        return [rel] if rel else None
    if rec["name"] in RENAMES:
        rels = [p[len(folder) + 1 :] for p in rename_paths(rec) if p.startswith(folder + "/")]
        return rels or None
    return None


def landing(records, start, name, path, ordinal, folder):
    """Where `-e inject=name:when=ordinal [-P path]` strikes: the first syscall that is some
    thread's ordinal-th such call after `start` (strace keeps a count per thread)."""
    counts = {}
    for i, rec in enumerate(records):
        if rec["entry"] <= start or rec["name"] != name:
            continue
        if path is not None and path not in (event_paths(rec, folder) or []):
            continue
        counts[rec["tid"]] = counts.get(rec["tid"], 0) + 1
        if counts[rec["tid"]] == ordinal:
            return i
    return None


def spellings(records, target, start, folder):
    """Ways to strike records[target] with counts restarted after `start`, best first."""
    rec = records[target]
    out = []
    # A named path first: it keeps the count away from the console's and the log's writes.
    for path in event_paths(rec, folder) or []:
        if mask_name(path) != path:
            continue  # its name holds the run's start time, unknown before the run starts
        k = sum(1 for r in records[:target] if r["entry"] > start and r["tid"] == rec["tid"]
                and r["name"] == rec["name"] and path in (event_paths(r, folder) or [])) + 1
        if landing(records, start, rec["name"], path, k, folder) == target:
            out.append((rec["name"], path, k))
    k = sum(1 for r in records[:target] if r["entry"] > start and r["tid"] == rec["tid"]
            and r["name"] == rec["name"]) + 1
    if landing(records, start, rec["name"], None, k, folder) == target:
        out.append((rec["name"], None, k))
    return out


def describe(rec, folder, threads):
    paths = [mask_name(p) for p in event_paths(rec, folder)]
    # A rename of NAME.tmp onto NAME is named by what it puts in place; any other by both ends.
    if len(paths) == 2 and paths[0] == paths[1] + ".tmp":
        what = "→ " + paths[1]
    else:
        what = " → ".join(paths)
    return {"syscall": rec["name"], "file": what, "thread": threads[rec["tid"]]}


def plan(setdir, stride):
    meta = json.load(open(os.path.join(setdir, "meta.json")))
    folder = meta["ref_folder"]
    records = parse_trace(os.path.join(setdir, "ref.trace"))
    threads = {}
    for rec in records:
        if rec["tid"] not in threads:
            threads[rec["tid"]] = "main" if not threads else "thread %d" % len(threads)
    events = [i for i, r in enumerate(records) if event_paths(r, folder)]

    # Replay, taking the folder's state just before each event is entered.
    sim = Folder(folder)
    stages = {}
    timeline = sorted([(records[i]["entry"], 0, i) for i in events] +
                      [(r["exit"], 1, i) for i, r in enumerate(records)])
    for _, kind, i in timeline:
        if kind == 0:
            stages[i] = {"state": sim.state(),
                         "published": {mask_name(n): v for n, v in sim.published.items()}}
        else:
            sim.apply(records[i])
    versions = {}
    for n, v in sim.versions.items():
        versions.setdefault(mask_name(n), set()).update(v)

    cases = []
    for number, i in enumerate(events, 1):
        case = {"g": number, "of": len(events), **describe(records[i], folder, threads),
                **stages[i]}
        direct = spellings(records, i, 0, folder)
        if direct:
            case["recipe"] = {"kill": direct[0]}
        else:
            # Stop just after the nearest earlier event that can be struck, then count afresh.
            for earlier in reversed(events[: number - 1]):
                stop = spellings(records, earlier, 0, folder)
                then = spellings(records, i, records[earlier]["exit"], folder) if stop else []
                if then:
                    case["recipe"] = {"stop": stop[0], "kill": then[0],
                                      "stop_after": events.index(earlier) + 1}
                    break
        cases.append(case)

    clean_dir = os.path.join(setdir, "clean")
    clean, clean_log = {}, b""
    names = sorted(os.listdir(clean_dir))
    keep_merged = newest_merged(names)
    for n in names:
        p = os.path.join(clean_dir, n)
        if MERGED.match(n) and n != keep_merged:
            continue  # the first pass's, when the second pass began in a later second
        if os.path.isfile(p) and is_output(n):
            masked = mask(open(p, "rb").read(), meta["clean_folder"])
            clean[mask_name(n)] = [digest(masked), len(masked)]
            if n == LOG:
                clean_log = masked
    with open(os.path.join(setdir, "clean_log.masked"), "wb") as f:
        f.write(clean_log)
    plan_data = {"set": meta["name"], "cases": cases, "clean": clean,
                 "versions": {n: sorted(v) for n, v in versions.items()},
                 "threads": sorted(set(threads.values()))}
    with open(os.path.join(setdir, "plan.json"), "w") as f:
        json.dump(plan_data, f, ensure_ascii=False)
    if stride.startswith("auto:"):
        budget = max(1, int(stride[5:]))
        stride = max(1, -(-len(cases) // budget))
    stride = int(stride)
    chosen = [c for c in cases if (c["g"] - 1) % stride == 0]
    for c in chosen:
        r = c.get("recipe")
        if r is None:
            print("%d\tnone" % c["g"])
            continue
        kill = "\t".join(str(x if x is not None else "-") for x in r["kill"])
        if "stop" in r:
            stop = "\t".join(str(x if x is not None else "-") for x in r["stop"])
            print("%d\trelay\t%s\t%s" % (c["g"], stop, kill))
        else:
            print("%d\tdirect\t-\t-\t-\t%s" % (c["g"], kill))
    print("%s: %d writes and renames of outputs in the run (%d threads); %d kills at stride %d"
          % (meta["name"], len(events), len(threads), len(chosen), stride), file=sys.stderr)


# ---------------------------------------------------------------------------------------------
# Judging one kill.


def complete_document(name, data):
    """Whether a file the program rewrites during the run reads as one finished document."""
    if name == "00_报告.html":
        return data.startswith(b"<!doctype html>") and data.endswith(b"</html>\n")
    if name in ("00_突变汇总.tsv", "00_突变.vcf"):
        if not data.endswith(b"\n"):
            return False
        lines = data[:-1].split(b"\n")
        if name.endswith(".tsv"):
            return all(l.count(b"\t") == lines[0].count(b"\t") for l in lines)
        heads = [l for l in lines if l.startswith(b"#CHROM")]
        body = [l for l in lines if not l.startswith(b"#")]
        return (len(heads) == 1 and lines[0].startswith(b"##fileformat=")
                and all(l.count(b"\t") == heads[0].count(b"\t") for l in body))
    if name == "00_结论序列.fa":
        return data == b"" or (data.startswith(b">") and data.endswith(b"\n"))
    if name.startswith("00_拼接结果"):
        return data.endswith(b"\n")
    return False


def read_outputs(d, folder):
    out = {}
    if not os.path.isdir(d):
        return out
    for n in os.listdir(d):
        p = os.path.join(d, n)
        if os.path.isfile(p) and not os.path.islink(p) and n.startswith("00_") and n != LOCK:
            out[n] = mask(open(p, "rb").read(), folder)
    return out


def hit_of(trace):
    """The syscall strace was in when the kill came, as its own log shows it."""
    if not os.path.exists(trace):
        return ""
    for line in open(trace, encoding="latin-1"):
        if line.rstrip().endswith("= ?"):
            m = re.match(r"^\d+ +(\w+)\((\d+<(.*?)>|\"(.*?)\")", line)
            if m:
                p = unhex(m.group(3) or m.group(4) or "").decode("utf-8", "replace")
                return "%s %s" % (m.group(1), mask_name(os.path.basename(p)))
    return ""


def judge(setdir, casedir, g):
    data = json.load(open(os.path.join(setdir, "plan.json")))
    case = data["cases"][g - 1]
    meta = json.load(open(os.path.join(casedir, "case.json")))
    folder = meta["folder"]
    clean_log = open(os.path.join(setdir, "clean_log.masked"), "rb").read()
    result = {"set": data["set"], "g": g, "kill_rc": meta.get("kill_rc"),
              "rerun_rc": meta.get("rerun_rc"), "error": meta.get("error", ""),
              "hit": hit_of(os.path.join(casedir, "kill.trace"))}

    raw = read_outputs(os.path.join(casedir, "killed"), folder)
    actual = contents_by_name(raw)
    result["landed"] = actual == case["state"]
    result["landing_diff"] = sorted(n for n in set(actual) | set(case["state"])
                                    if actual.get(n) != case["state"].get(n))
    torn = []
    for n, content in sorted((mask_name(n), v) for n, v in raw.items()):
        if n.endswith(".tmp"):
            continue
        if n == LOG:
            # Written line by line as the run goes: any prefix of whole lines is a fair state.
            if not (content == b"" or (content.endswith(b"\n") and clean_log.startswith(content))):
                torn.append((n, "not a prefix of the log's lines"))
            continue
        last = case["published"].get(n)
        final = data["clean"].get(n)
        if last and digest(content) == last[0]:
            continue
        has_content = (last[1] if last else (final[1] if final else 0)) > 0
        if content == b"" and has_content:
            torn.append((n, "0 bytes"))
        elif digest(content) in data["versions"].get(n, []):
            continue
        elif complete_document(n, content):
            continue
        else:
            torn.append((n, "%d bytes, not a whole version" % len(content)))
    result["torn"] = torn

    # The re-run: only the folder's own top level counts, and the re-run's merged file is the
    # newest one (older ones stay beside it by design: they are not moved with the results).
    rerun = read_outputs(os.path.join(casedir, "run"), folder)
    newest = newest_merged(rerun)
    stale = sorted(n for n in rerun if MERGED.match(n) and n != newest)
    tmp_left = sorted(n for n in rerun if n.endswith(".tmp"))
    differs = []
    seen = set()
    for n, content in rerun.items():
        if n in stale or n in tmp_left:
            continue
        key = mask_name(n)
        seen.add(key)
        if n == LOG:
            # A re-run that moves the earlier run's results away may say so; nothing else may differ.
            content = b"".join(l for l in content.splitlines(True) if EARLIER_RUN.encode() not in l)
        want = data["clean"].get(key)
        if want is None:
            differs.append("extra " + key)
        elif digest(content) != want[0]:
            differs.append(key)
    differs += ["missing " + n for n in data["clean"] if n not in seen]
    result["differs"] = sorted(differs)
    result["tmp_left"] = tmp_left
    result["stale"] = [(n, "whole" if digest(rerun[n]) == data["clean"].get(mask_name(n), [""])[0]
                        else "%d bytes, not whole" % len(rerun[n])) for n in stale]
    print(json.dumps(result, ensure_ascii=False))


# ---------------------------------------------------------------------------------------------
# The table.


def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def pad(text, n):
    return text + " " * max(0, n - width(text))


def spell(recipe):
    """How strace was told to strike, short enough for the table."""
    name, path, k = recipe
    return "%s when=%d%s" % (name, k, " -P" if path else "")


def table(results_path, setdirs):
    plans = {}
    for d in setdirs:
        p = json.load(open(os.path.join(d, "plan.json")))
        plans[p["set"]] = p
    results = [json.loads(l) for l in open(results_path, encoding="utf-8") if l.strip()]
    # A kill whose judging never came back is a failure of the harness, not a pass.
    done = {(r["set"], r["g"]) for r in results}
    for d in setdirs:
        name = json.load(open(os.path.join(d, "meta.json")))["name"]
        for line in open(os.path.join(d, "cases.tsv")):
            g = int(line.split("\t")[0])
            if (name, g) not in done:
                results.append({"set": name, "g": g, "error": "no result (see case-%d.log)" % g,
                                "landed": False, "torn": [], "differs": [], "tmp_left": [],
                                "stale": [], "rerun_rc": None, "hit": "", "landing_diff": []})
    results.sort(key=lambda r: (list(plans).index(r["set"]), r["g"]))
    rows = [["set", "kill at", "thread", "syscall", "file", "placed", "after the kill",
             "re-run", ".tmp after re-run"]]
    torn_cases, differ_cases, unplaced, tmp_cases, stale_cases = [], [], [], [], []
    for r in results:
        c = plans[r["set"]]["cases"][r["g"] - 1]
        recipe = c.get("recipe")
        if r["error"] or not recipe:
            placed = "NOT PLACED: " + (r["error"] or "no spelling strace can strike")
        elif not r["landed"]:
            placed = "elsewhere (%s; differs: %s)" % (r["hit"] or "no kill",
                                                     ", ".join(r["landing_diff"][:3]))
        else:
            placed = spell(recipe["kill"])
            if "stop" in recipe:
                placed = "stop after #%d (%s), then %s" % (recipe["stop_after"], spell(recipe["stop"]),
                                                        placed)
        if r["error"] or not recipe or not r["landed"]:
            unplaced.append(r)
        after = "whole/absent" if not r["torn"] else "TORN: " + "; ".join(
            "%s (%s)" % (n, why) for n, why in r["torn"])
        if r["rerun_rc"] not in (0, None):
            rerun = "EXIT %s" % r["rerun_rc"]
        elif r["differs"]:
            rerun = "DIFFERS: " + ", ".join(r["differs"])
        else:
            rerun = "identical"
        if r["stale"]:
            # By design merged files stay when an earlier run's results move away; only a torn
            # one left there would matter.
            rerun += "; older merged file beside (%s)" % ", ".join(w for _, w in r["stale"])
            stale_cases.append(r)
        rows.append([r["set"], "#%d/%d" % (r["g"], c["of"]), c["thread"], c["syscall"], c["file"],
                     placed, after, rerun, ", ".join(r["tmp_left"]) or "none"])
        if r["torn"]:
            torn_cases.append(r)
        if r["differs"] or r["rerun_rc"] not in (0, None):
            differ_cases.append(r)
        if r["tmp_left"]:
            tmp_cases.append(r)
    widths = [max(width(row[i]) for row in rows) for i in range(len(rows[0]) - 1)]
    for row in rows:
        print("  ".join(pad(cell, widths[i]) for i, cell in enumerate(row[:-1])) + "  " + row[-1])
    print()
    torn_by_file = {}
    for r in torn_cases:
        for n, _ in r["torn"]:
            torn_by_file.setdefault(n, []).append("%s#%d" % (r["set"], r["g"]))
    for n, where in sorted(torn_by_file.items()):
        print("torn: %s at %s" % (n, " ".join(where)))
    for r in differ_cases:
        print("re-run differs: %s#%d: %s" % (r["set"], r["g"], ", ".join(r["differs"]) or "exit status"))
    torn_beside = sum(1 for r in stale_cases if any(w != "whole" for _, w in r["stale"]))
    print("summary: %d kills (%s); torn after the kill: %d; re-run differs: %d; .tmp left after "
          "the re-run: %d; older merged file beside the re-run's: %d (torn: %d); not placed: %d"
          % (len(results), ", ".join("%s %d" % (s, sum(1 for r in results if r["set"] == s))
                                     for s in plans),
             len(torn_cases), len(differ_cases), len(tmp_cases), len(stale_cases), torn_beside,
             len(unplaced)))
    if torn_cases or differ_cases or tmp_cases:
        return 1
    return 2 if unplaced else 0


# ---------------------------------------------------------------------------------------------
# A small paired sample: fragments read from both ends, the second file gzip-compressed, one gene
# carrying a substitution in a third of its fragments, so that samples, mates and mutations all
# reach the outputs.


def make_paired(directory, genes_fa):
    genes, name = {}, None
    for line in open(genes_fa):
        if line.startswith(">"):
            name = line[1:].strip()
            genes[name] = ""
        elif name:
            genes[name] += line.strip()
    chosen = list(genes.items())[:2]
    rng = random.Random(20270104)
    comp = str.maketrans("ACGT", "TGCA")
    r1, r2 = [], []
    for g, (gene, seq) in enumerate(chosen):
        for f in range(150):
            body = seq
            if g == 1 and f % 3 == 0:
                body = seq[:300] + ("A" if seq[300] != "A" else "C") + seq[301:]
            full = "".join(rng.choice("ACGT") for _ in range(120)) + body + "".join(
                rng.choice("ACGT") for _ in range(120))
            start = rng.randrange(0, len(full) - 260)
            fragment = full[start : start + 260]
            r1.append(fragment[:100])
            r2.append(fragment[-100:].translate(comp)[::-1])
    order = list(range(len(r1)))
    rng.shuffle(order)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "genes.fa"), "w") as f:
        f.write("".join(">%s\n%s\n" % (n, s) for n, s in chosen))

    def fastq(reads, mate):
        return "".join("@P:%d %d:N:0\n%s\n+\n%s\n" % (i + 1, mate, reads[j], "F" * len(reads[j]))
                       for i, j in enumerate(order)).encode()

    with open(os.path.join(directory, "样品甲_R1.fq"), "wb") as f:
        f.write(fastq(r1, 1))
    with open(os.path.join(directory, "样品甲_R2.fq.gz"), "wb") as f:
        f.write(gzip.compress(fastq(r2, 2), mtime=0))


def main(argv):
    if len(argv) >= 3 and argv[0] == "make-paired":
        make_paired(argv[1], argv[2])
        return 0
    if len(argv) == 3 and argv[0] == "plan":
        plan(argv[1], argv[2])
        return 0
    if len(argv) == 4 and argv[0] == "judge":
        judge(argv[1], argv[2], int(argv[3]))
        return 0
    if len(argv) >= 3 and argv[0] == "table":
        return table(argv[1], argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

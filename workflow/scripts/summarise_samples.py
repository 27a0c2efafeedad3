"""Every sample of a workflow run in one table and one page, in the samples folder:
00_全部样品汇总.tsv (UTF-8 with a byte-order mark for spreadsheets): the sample folder, then each
row of the sample's 00_突变汇总.tsv whose allele is real (with --all every row, its 结论 saying
which are); a failed sample has one row saying 失败 and why.
00_全部样品.html (self-contained): each sample's state, its genes assembled (unmutated, in the
verification pass), its real mutations of the last pass with their fractions, a link to its report;
for a failed sample why, and a link to its console output, never a finding of the half run.

Called by the workflow's summary rule as: python3 summarise_samples.py [--all] SAMPLES_DIR SAMPLE...
"""
import html
import os
import sys

TSV = "00_突变汇总.tsv"
ALL = "00_拼接结果（所有）.txt"
REPORT = "00_报告.html"
CONSOLE_OF_FAILED = "genestitch_console.failed.log"
# With --all every row of the samples' tables, their 结论 column saying which are real; else the
# real ones only.
ALL_ROWS = False


def read_lines(path):
    try:
        with open(path, encoding="utf-8-sig") as f:
            return f.read().replace("\r", "").split("\n")
    except OSError:
        return []


def sample_facts(samples_dir, sample):
    folder = os.path.join(samples_dir, sample)
    status = (read_lines(os.path.join(folder, "genestitch.status")) or ["失败\t无状态"])[0]
    state, *why = status.split("\t")
    if state == "失败":
        return {"sample": sample, "state": state, "why": why[0] if why else "", "rows": [],
                "header": [], "real": [], "assembled": []}
    lines = read_lines(os.path.join(folder, TSV))
    header = (lines or [""])[0].split("\t")
    rows = [l.split("\t") for l in lines[1:] if l]
    column = {name: i for i, name in enumerate(header)}
    if rows and "结论" not in column:
        rows = []
    is_real = [r[column["结论"]].startswith("真实突变") for r in rows]
    real = [{name: r[i] for name, i in column.items()} for r, yes in zip(rows, is_real) if yes]
    if not ALL_ROWS:
        rows = [r for r, yes in zip(rows, is_real) if yes]
    assembled = sorted({l[1:].split("_无突变(验证)")[0]
                        for l in read_lines(os.path.join(folder, ALL))
                        if l.startswith(">") and "_无突变(验证)" in l and not l.endswith("_蛋白序列")})
    return {"sample": sample, "state": state, "why": "", "rows": rows, "header": header,
            "real": real, "assembled": assembled}


def write_table(samples_dir, facts):
    header = next((f["header"] for f in facts if len(f["header"]) > 1), None) or [
        "样品", "基因", "位置", "参考", "变异", "类型", "HGVS c.", "HGVS p.", "影响", "深度",
        "变异reads", "变异片段", "比例", "平均碱基质量", "正链reads", "反链reads", "p", "链偏倚p",
        "结论", "切片写法"]
    out = ["\t".join(["样品文件夹", "状态"] + header)]
    for f in facts:
        if f["state"] == "失败":
            out.append("\t".join([f["sample"], "失败", f["why"]]))
            continue
        out.extend("\t".join([f["sample"], f["state"]] + r) for r in f["rows"])
    path = os.path.join(samples_dir, "00_全部样品汇总.tsv")
    with open(path + ".tmp", "w", encoding="utf-8-sig", newline="") as t:
        t.write("\n".join(out) + "\n")
    os.replace(path + ".tmp", path)


def write_page(samples_dir, facts):
    e = html.escape
    parts = ["<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>全部样品</title>"
             "<style>body{font-family:\"Noto Sans CJK SC\",\"Microsoft YaHei\",sans-serif;margin:24px}"
             "table{border-collapse:collapse;font-size:13px}th,td{border:1px solid #cfd6dc;"
             "padding:3px 8px;text-align:left;vertical-align:top}th{background:#eef2f5}"
             ".failed{color:#b3261e;font-weight:bold}</style></head><body>"
             "<h1>全部样品 <small>all samples</small></h1><table><tr><th>样品</th><th>状态</th>"
             "<th>拼接出的基因（验证轮，未突变）</th><th>真实突变及其比例</th><th>报告</th></tr>"]
    for f in facts:
        state = (f"<span class=\"failed\">失败：{e(f['why'])}</span>" if f["state"] == "失败"
                 else e(f["state"]))
        mutations = "<br>".join(
            f"{e(r['基因'])} {e(r['HGVS c.'])} {e(r['HGVS p.'])}（{float(r['比例']) * 100:.1f} %）"
            for r in f["real"]) or "—"
        shown = CONSOLE_OF_FAILED if f["state"] == "失败" else REPORT
        page = os.path.join(f["sample"], shown)
        link = (f"<a href=\"{e(page)}\">{e(shown)}</a>"
                if os.path.exists(os.path.join(samples_dir, page)) else "—")
        parts.append(f"<tr><td>{e(f['sample'])}</td><td>{state}</td>"
                     f"<td>{len(f['assembled'])}：{e('，'.join(f['assembled'])) or '—'}</td>"
                     f"<td>{mutations}</td><td>{link}</td></tr>")
    parts.append("</table></body></html>\n")
    path = os.path.join(samples_dir, "00_全部样品.html")
    with open(path + ".tmp", "w", encoding="utf-8") as p:
        p.write("".join(parts))
    os.replace(path + ".tmp", path)


def main():
    global ALL_ROWS
    arguments = sys.argv[1:]
    ALL_ROWS = bool(arguments) and arguments[0] == "--all"
    samples_dir, samples = arguments[ALL_ROWS], arguments[ALL_ROWS + 1:]
    facts = [sample_facts(samples_dir, s) for s in samples]
    write_table(samples_dir, facts)
    write_page(samples_dir, facts)


main()

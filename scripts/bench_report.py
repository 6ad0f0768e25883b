#!/usr/bin/env python3
"""Writes docs/benchmarks.md from the JSON output of bench/parallel_bench.

Usage: scripts/bench_report.py RESULT.json [MORE.json ...] [OUTPUT.md]
Run the benchmark first, in a Release build with -DQN_BENCH=ON:
  build-rel/bin/parallel_bench --benchmark_repetitions=5 \
      --benchmark_enable_random_interleaving=true \
      --benchmark_out=RESULT.json --benchmark_out_format=json
(interleaving spreads a slow spell of a shared machine over every kernel
instead of one). On a shared machine the one-thread figures may come from
a run pinned to one core and the four-thread ones from a run pinned to
four (--benchmark_filter='/1/' and '/4/'): give both files; the first
file's context describes the machine, and each run's load average is
given with the thread count it ran.
With repetitions the medians are reported, else the single runs.

The JSON of the other benchmarks named in the speed round's goals
(process_bench, barcode_bench, apf_bench, auto_align_bench, cad_render_bench,
parcentrality_bench, live_overlay_bench, tool_shape_bench, stage_map_bench,
excel_workbook_bench) may be given as well, in any order: each file is known
by the benchmark program that wrote it, and the goals table lists every goal
with the run its figures come from. The four-thread goal is judged in every
parallel_bench file that holds both thread counts (three quiet runs are
asked for).
"""
import json
import os
import re
import sys
from collections import OrderedDict

GOAL_SPEEDUP = 3.0      # four threads against one, every band-parallel kernel
GOAL_STREAM_RATIO = 1.2  # or, bound by memory: four threads within this of streaming the same bytes
GOAL_CHAIN_MS = 10.0    # live-video chain per 5 MP frame at four threads
GOAL_NGC_RATIO = 1.0    # NGC search against cv::matchTemplate, one and four threads
GOAL_FFT_RATIO = 1.5    # the FFT against cv::dft
GOAL_BLOB_RATIO = 1.5   # blob labelling with measures against connectedComponentsWithStats, one and four threads
GOAL_MEDIAN3_RATIO = 2.0  # the general median, 3 x 3, against cv::medianBlur, one and four threads
GOAL_MEDIAN5_RATIO = 3.0  # the same, 5 x 5
# Everything of the existing report from this heading on is written by hand
# and kept as it stands.
KEPT_HEADING = "## Other benchmarks"


def figures(data):
    """{name: (milliseconds, counters, label)} of one file; medians when repeated.
    Names lose the suffixes Google Benchmark adds for fixed iterations and real time."""
    found = {}
    medians = any(b.get("aggregate_name") == "median" for b in data["benchmarks"])
    # Registration order, whatever order the repetitions ran in.
    for b in sorted(data["benchmarks"], key=lambda b: b.get("family_index", 0)):
        if medians and b.get("aggregate_name") != "median":
            continue
        if not medians and b.get("run_type", "iteration") != "iteration":
            continue
        name = re.sub(r"/(real_time|manual_time|iterations:\d+)", "", b.get("run_name") or b["name"])
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in (
            "real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
            "family_index", "per_family_instance_index")}
        found[name] = (b["real_time"] * scale, counters, b.get("label", ""))
    return found


def runs(data):
    """{(side, name, threads): (milliseconds, label)} of parallel_bench's pairs and streams."""
    found = {}
    for full, (ms, _, label) in figures(data).items():
        parts = full.split("/")
        test, threads = parts[0], int(parts[1])
        for prefix, side in (("BM_Nxr", "ours"), ("BM_Cv", "peer"), ("BM_Stream", "stream")):
            if test.startswith(prefix):
                found[(side, test[len(prefix):], threads)] = (ms, label)
                break
    return found


def fmt(value, digits=2):
    return "—" if value is None else f"{value:.{digits}f}"


GOAL_ROUND_CHAIN_MS = 10.0
GOAL_ROUND_SPEEDUP_RUNS = 3
# The speed round's goals on our time over a peer's, one row each:
# (what, program, ours, peer, goal, the peer as named, what ours does more).
ROUND_RATIO_GOALS = [
    ("general median 3 x 3, one thread", "parallel_bench", "BM_NxrMedian3x3/1", "BM_CvMedian3x3/1", 1.5,
     "`cv::medianBlur` 3", "ours orders colour pixels by luminance, peer each channel apart"),
    ("general median 3 x 3, four threads", "parallel_bench", "BM_NxrMedian3x3/4", "BM_CvMedian3x3/4", 1.0,
     "`cv::medianBlur` 3, four threads", "ours orders colour pixels by luminance, peer each channel apart"),
    ("fast median 3 x 3", "process_bench", "BM_NxrFastMedian3x3", "BM_CvMedian3x3/1", 1.5,
     "`cv::medianBlur` 3", "ours also writes the luminance plane"),
    *[(f"Code 39 on the textured part, {place} frame", "barcode_bench", f"Code39TexturedOurs/place:{i}",
       f"Code39TexturedZxing/place:{i}", 1.0, "zxing-cpp, the same frame (grey texture given as 24-bit)",
       "ours prepares and locates over the whole frame")
      for i, place in enumerate(("top", "middle", "bottom"))],
    ("CAD auto pass/fail, 2,000 control sections", "apf_bench", "BM_Ours", "BM_OpenCvProfiles", 1.5,
     "OpenCV `LineIterator` profiles", "ours maps five points a section, rounds the shown value, gives verdicts"),
    ("CAD auto pass/fail, entity checks, 10,000 sections", "apf_bench", "BM_OursEntity",
     "BM_OpenCvRemapProfiles", 1.5, "OpenCV remap profiles",
     "ours maps five points a section, rounds the shown value, gives verdicts"),
    ("auto-align pass, 200 sections", "auto_align_bench", "BM_Ours", "BM_OpenCvProfiles", 1.5,
     "OpenCV profiles", "ours maps the sections' points"),
    ("CAD overlay frame, 20,000 entities", "cad_render_bench", "BM_DrawOverlay20000",
     "BM_OpenCvLinesAndEllipses20000", 1.5, "OpenCV lines and ellipses",
     "ours maps every entity, tests its box, sets its pen; goal also under 33 ms"),
    ("parcentrality search, 100 x 100 in 640 x 480", "parcentrality_bench",
     "BM_ParcentralitySearch/decimation:1", "BM_OpenCvMatchTemplate", 1.0, "`cv::matchTemplate`",
     "ours makes and frees its search structure every call"),
    ("live image overlay, kind 21", "live_overlay_bench", "BM_BuilderOverlay", "BM_OpenCvCopyToMasked", 1.2,
     "`copyTo` with a mask", ""),
    ("live image overlay, kind 23", "live_overlay_bench", "BM_OverlayImage", "BM_OpenCvAddWeightedMasked", 1.2,
     "`addWeighted` and a masked `copyTo`", "ours also turns the picture and draws the pens"),
    ("material band, solid", "tool_shape_bench", "BM_MaterialSolid", "BM_OpenCvBand", 1.0, "OpenCV band",
     "ours also maps the shape's extents"),
]
CAD_OVERLAY_MS = 33.0
STAGE_MAP_RATIO = 4.0
WORKBOOK_POKE_MS = 5.0
ROUND_SPEEDUP_KERNELS = ("DeadPixels", "BilinearCorrection", "BlobLabelling")


def program(data):
    """The benchmark program that wrote a JSON file."""
    return os.path.basename(data["context"].get("executable", "?"))


def run_text(data):
    """Where a figure comes from: the program, the date and the load when it started."""
    ctx = data["context"]
    load = ", ".join(f"{x:.1f}" for x in ctx.get("load_avg", []))
    return f"`{program(data)}` {ctx.get('date', '?')[:16]}, load {load}"


def round_goals(runs_data, parallel_runs):
    """The speed round's goals table: every goal with the run its figures come from."""
    by_program = {}
    for run in runs_data:
        by_program.setdefault(program(run), []).append(run)
    read = {id(run): figures(run) for run in runs_data}
    rows = []

    def latest(prog, *names):
        """The last given file of a program holding every name, and its figures."""
        for run in reversed(by_program.get(prog, [])):
            got = read[id(run)]
            if all(n in got for n in names):
                return run, got
        return None, None

    for what, prog, ours, peer, goal, peer_text, more in ROUND_RATIO_GOALS:
        run, got = latest(prog, ours, peer)
        if run is None:
            rows.append(f"| {what} | {peer_text} | — | — | — | at or below {goal:.1f}x | not measured | — | {more} |")
            continue
        o, p = got[ours][0], got[peer][0]
        met = o / p <= goal
        goal_text = f"at or below {goal:.1f}x"
        if prog == "cad_render_bench":
            met = met and o < CAD_OVERLAY_MS
            goal_text += f" and under {CAD_OVERLAY_MS:.0f} ms"
        rows.append(f"| {what} | {peer_text} | {o:.3g} ms | {p:.3g} ms | {o / p:.2f}x | {goal_text} "
                    f"| {'met' if met else 'not met'} | {run_text(run)} | {more} |")

    def counter_goal(what, peer, prog, name, counter, goal, goal_text, shown, note=""):
        """A goal on one counter of a program's run; shown(counters) gives the ours, peer's and ratio cells."""
        run, got = latest(prog, name)
        counters = got[name][1] if got else {}
        if counter not in counters:
            rows.append(f"| {what} | {peer} | — | — | — | {goal_text} | not measured | — | {note} |")
            return
        state = "met" if counters[counter] <= goal else "not met"
        rows.append(f"| {what} | {peer} | {shown(counters)} | {goal_text} | {state} | {run_text(run)} | {note} |")

    counter_goal("2D XY stage map corrections, per corrected place", "`scipy.interpolate.griddata` (linear)",
                 "stage_map_bench", "BM_StageMapCorrections", "ours_per_griddata", STAGE_MAP_RATIO,
                 f"at or below {STAGE_MAP_RATIO:.0f}x",
                 lambda c: f"{c.get('us_per_correction', 0):.3g} us | {c.get('griddata_us_per_place', 0):.3g} us "
                           f"| {c['ours_per_griddata']:.2f}x",
                 "griddata's triangulation included")

    chain_runs = [r for r in parallel_runs if "BM_NxrLiveChain/4" in read[id(r)]]
    if chain_runs:
        chain = read[id(chain_runs[-1])]["BM_NxrLiveChain/4"][0]
        rows.append(f"| live-video chain, four threads | — | {chain:.2f} ms | | | under {GOAL_ROUND_CHAIN_MS:.0f} ms "
                    f"| {'met' if chain < GOAL_ROUND_CHAIN_MS else 'not met'} | {run_text(chain_runs[-1])}, "
                    f"{chain_runs[-1]['context'].get('nxr_instruction_set', '?')} | |")

    for kernel in ROUND_SPEEDUP_KERNELS:
        judged = []
        for run in parallel_runs:
            got = read[id(run)]
            o1, o4 = got.get(f"BM_Nxr{kernel}/1"), got.get(f"BM_Nxr{kernel}/4")
            if not (o1 and o4):
                continue
            s4 = got.get(f"BM_Stream{kernel}/4")
            speedup = o1[0] / o4[0]
            bound = s4 is not None and o4[0] / s4[0] <= GOAL_STREAM_RATIO
            judged.append((speedup, speedup >= GOAL_SPEEDUP or bound))
        met = len(judged) >= GOAL_ROUND_SPEEDUP_RUNS and all(m for _, m in judged)
        figures_text = ", ".join(f"{x:.2f}x" for x, _ in judged) or "—"
        rows.append(f"| four threads against one, {kernel} | — | {figures_text} | | | at least {GOAL_SPEEDUP:.1f}x "
                    f"in each of {GOAL_ROUND_SPEEDUP_RUNS} quiet runs, or within {GOAL_STREAM_RATIO:.1f}x of its "
                    f"stream | {'met' if met else 'not met'} | {len(judged)} `parallel_bench` runs | |")

    counter_goal("workbook peer, slowest of 8,000 pokes", "—", "excel_workbook_bench",
                 "BM_ThousandSynchronousPokes", "max_poke_ms", WORKBOOK_POKE_MS,
                 f"at or below {WORKBOOK_POKE_MS:.0f} ms", lambda c: f"{c['max_poke_ms']:.2f} ms | |")
    return ["", "## Goals of the fourth speed round", "",
            "Each figure is the median of the repetitions of the run named beside it (one thread unless "
            "the row says four).", "",
            "| what | peer | ours | peer's | ours/peer | goal | state | run | ours does more |",
            "|---|---|---:|---:|---:|---|---|---|---|", *rows]


def thread_counts(data):
    """The thread counts a run measured, as text."""
    counts = sorted({int((b.get("run_name") or b["name"]).split("/")[1])
                     for b in data["benchmarks"] if "/" in (b.get("run_name") or b["name"])})
    return " and ".join(str(c) for c in counts)


def main():
    args = sys.argv[1:]
    inputs = [a for a in args if a.endswith(".json")]
    outputs = [a for a in args if not a.endswith(".json")]
    if not inputs or len(outputs) > 1:
        sys.exit(__doc__)
    all_runs = []
    for path in inputs:
        with open(path) as f:
            all_runs.append(json.load(f))
    out_path = outputs[0] if outputs else "docs/benchmarks.md"
    runs_data = [run for run in all_runs if program(run) == "parallel_bench"]
    if not runs_data:
        sys.exit("no parallel_bench output among the files\n" + __doc__)
    data = runs_data[0]
    ctx = data["context"]
    found = {}
    for run in runs_data:
        found.update(runs(run))
    names = list(OrderedDict.fromkeys(name for (side, name, _) in found if side != "stream"))
    repeated = all(any(b.get("aggregate_name") for b in run["benchmarks"]) for run in runs_data)

    def get(side, name, threads):
        entry = found.get((side, name, threads))
        return entry[0] if entry else None

    def load(run):
        return ", ".join(f"{x:.2f}" for x in run["context"].get("load_avg", []))

    if len(runs_data) == 1:
        loads = ["- Load average when the run started (1, 5, 15 min): " + load(data)]
    else:
        loads = ["- Load average when each run started (1, 5, 15 min): "
                 + "; ".join(f"the {thread_counts(run)}-thread run ({run['context'].get('date', '?')}) "
                             f"{load(run)}" for run in runs_data)]
    lines = [
        "# Benchmarks",
        "",
        f"Generated by `scripts/bench_report.py` from the JSON output of `bench/parallel_bench` "
        f"(Release, `-DQN_BENCH=ON`) run on {ctx.get('date', '?')} and of the programs named in the "
        "goals table; `scripts/bench_round.sh` runs them all. Do not edit by hand.",
        "",
        f"- CPU: {ctx.get('cpu_model', '?')}, {ctx.get('num_cpus', '?')} logical processors at "
        f"{ctx.get('mhz_per_cpu', '?')} MHz",
        f"- Vector extensions: {ctx.get('vector_extensions', '?')}",
        f"- Our kernels' instruction set: {ctx.get('nxr_instruction_set', '?')} (the widest the processor "
        "offers within `QN_CPU_MAX`); "
        f"OpenCV's SIMD: {ctx.get('opencv_simd', '?')}",
        *loads,
        f"- Times are {'medians of repetitions' if repeated else 'single runs'}"
        " of wall-clock milliseconds per call; both sides get the same frame (2592 x 1944, 24-bit,"
        " unless the kernel's name or note says otherwise), the same thread count, and outputs"
        " allocated and written before timing.",
        "- Stream: the time the machine takes to read every byte the kernel reads and write every"
        " byte it writes, nothing computed, at the same thread count through the library's own row"
        " bands and worker threads, in the same run (`BM_Stream<kernel>`).",
        "",
        "| kernel | ours 1T ms | ours 4T ms | 4T speed-up | stream 1T ms | stream 4T ms "
        "| ours/stream 4T | peer 1T ms | peer 4T ms | ours/peer 1T | ours/peer 4T | note |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|",
    ]
    times = lambda v: "—" if v is None else f"{v:.2f}x"
    four_threads = []  # (name, text, met)
    for name in names:
        o1, o4 = get("ours", name, 1), get("ours", name, 4)
        p1, p4 = get("peer", name, 1), get("peer", name, 4)
        s1, s4 = get("stream", name, 1), get("stream", name, 4)
        speedup = o1 / o4 if o1 and o4 else None
        r1 = o1 / p1 if o1 and p1 else None
        r4 = o4 / p4 if o4 and p4 else None
        rs = o4 / s4 if o4 and s4 else None
        label = (found.get(("ours", name, 1)) or found.get(("ours", name, 4)) or (0, ""))[1]
        peer_label = (found.get(("peer", name, 1)) or (0, ""))[1]
        note = "; ".join(x for x in (label, peer_label) if x)
        lines.append(f"| {name} | {fmt(o1)} | {fmt(o4)} | {times(speedup)} | {fmt(s1)} | {fmt(s4)} "
                     f"| {times(rs)} | {fmt(p1)} | {fmt(p4)} | {times(r1)} | {times(r4)} | {note} |")
        if name == "LiveChain" or speedup is None:
            continue
        if speedup >= GOAL_SPEEDUP:
            four_threads.append((name, f"{speedup:.2f}x: met by {GOAL_SPEEDUP:.1f}x", True))
        elif rs is not None and rs <= GOAL_STREAM_RATIO:
            four_threads.append((name, f"{speedup:.2f}x, {rs:.2f}x the stream of its bytes: met as bound "
                                       f"by memory (within {GOAL_STREAM_RATIO:.1f}x of the stream)", True))
        elif rs is not None:
            four_threads.append((name, f"{speedup:.2f}x, {rs:.2f}x the stream of its bytes: not met", False))
        else:
            four_threads.append((name, f"{speedup:.2f}x: not met", False))
    chain = get("ours", "LiveChain", 4)
    lines += ["", "## Goals", ""]
    if chain is not None:
        state = "met" if chain < GOAL_CHAIN_MS else "not met"
        lines.append(f"- Live-video chain at four threads: {chain:.2f} ms per frame "
                     f"(goal under {GOAL_CHAIN_MS:.0f} ms: {state}).")
    streamed = [(n, t, m) for n, t, m in four_threads if get("stream", n, 4) is not None]
    others = [(n, t, m) for n, t, m in four_threads if get("stream", n, 4) is None]
    misses = [f"{n}: {t}" for n, t, m in others if not m]
    lines.append(f"- Four threads at least {GOAL_SPEEDUP:.0f}x faster than one, the kernels measured "
                 "without a stream: " + ("met by every one." if not misses
                                          else "not met by " + "; ".join(misses) + "."))
    if streamed:
        lines.append(f"- Four threads at least {GOAL_SPEEDUP:.1f}x faster than one, or, bound by memory, "
                     f"within {GOAL_STREAM_RATIO:.1f}x of streaming the same bytes at four threads:")
        lines += [f"  - {n}: {t}." for n, t, m in streamed]

    def threads_goal(name, goal, what, after=""):
        """A goal on our time over the peer's at one and four threads."""
        ratios = [(t, get("ours", name, t), get("peer", name, t)) for t in (1, 4)]
        if not all(o and p for _, o, p in ratios):
            return
        parts = [f"{o / p:.2f}x at {t} thread{'s' if t > 1 else ''}" for t, o, p in ratios]
        state = "met" if all(o / p <= goal for _, o, p in ratios) else "not met"
        lines.append(f"- {what}: {', '.join(parts)} (goal at or below {goal:.1f}x: {state}{after}).")

    threads_goal("Ngc64In1280x1024", GOAL_NGC_RATIO, "NGC 64 x 64 in 1280 x 1024 against `cv::matchTemplate`")
    ffts = [(name, get("ours", name, 1), get("peer", name, 1)) for name in ("Fft1D65536", "Fft2D1024")]
    if all(o and p for _, o, p in ffts):
        parts = [f"{name} {o / p:.2f}x" for name, o, p in ffts]
        state = "met" if all(o / p <= GOAL_FFT_RATIO for _, o, p in ffts) else "not met"
        lines.append(f"- FFT against `cv::dft`: {', '.join(parts)} "
                     f"(goal at or below {GOAL_FFT_RATIO:.1f}x: {state}).")
    threads_goal("BlobLabelling", GOAL_BLOB_RATIO,
                 "Blob labelling with measures against `cv::connectedComponentsWithStats`",
                 "; ours also measures every object")
    for name, goal in (("Median3x3", GOAL_MEDIAN3_RATIO), ("Median5x5", GOAL_MEDIAN5_RATIO)):
        threads_goal(name, goal, f"General median {name[6]} x {name[6]} against `cv::medianBlur`",
                     "; ours orders colour pixels by luminance and remaps the chosen one")
    lines += round_goals(all_runs, runs_data)
    lines.append("")
    kept = ""
    try:
        with open(out_path) as f:
            previous = f.read()
        at = previous.find(KEPT_HEADING)
        if at >= 0:
            kept = previous[at:]
    except FileNotFoundError:
        pass
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + ("\n" + kept if kept else ""))
    print(f"wrote {out_path}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""What one frame of each screen costs in the web page, in headless Chromium (SwiftShader's
software WebGL), beside the desktop build on llvmpipe (bench_screens), in the same run.

    /usr/bin/python3 bench/web_screens.py [--site build/web/site]
        [--desktop build/default/bench/bench_screens] [--frames 120] [--json FILE]

The page plays one runner script through the same states, in the same order and with the
same touches frame by frame, as bench_screens plays them on the desktop (see its header).
With ?frametimes=1 the page waits for each frame's GL work to be done (it reads a pixel back:
the browser's finish() does not wait) and writes the frame's wall time on its console, named
by the script line that stepped it; the frames of each state's measured lines are its
sample. The page also times that wait alone, with no work left, and the report gives it:
it is part of every web figure. The desktop's figure is bench_screens' time per frame
(also GL work finished), run right after the page. A Google Benchmark program cannot drive
a browser, hence a script.

Both runs share the machine with whatever else runs on it: figures are only comparable
within one run. The page fetches pictures as the game asks for them, so a frame can wait
for a file; the median is the better figure of a screen, the mean is the one beside the
desktop's mean.
"""
import argparse
import http.server
import importlib.machinery
import importlib.util
import json
import math
import os
import statistics
import subprocess
import sys
import threading

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web", "browser"))
import cdp  # noqa: E402

_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(ROOT, "scripts", "serve-web"))
serve_web = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", _loader))
_loader.exec_module(serve_web)


class Script:
    """A runner script being written, with the lines that belong to each measured state."""

    def __init__(self):
        self.lines = []
        self.measured = {}  # state -> set of line numbers whose frames are its sample

    def add(self, text, state=None):
        for line in text.strip("\n").split("\n"):
            self.lines.append(line)
            if state:
                self.measured.setdefault(state, set()).add(len(self.lines))

    def text(self):
        return "\n".join(self.lines) + "\n"


def rub_at(i):
    """bench_screens' finger over the penguin: along rows, to and fro, one step a frame."""
    row, step = (i // 40) % 7, i % 40
    t = (step if row % 2 == 0 else 40 - step) / 40
    return 450 + 310 * t, 120 + 40 * row


def cut_at(i):
    """bench_screens' scissors: across the top of the hair and back, lower each pass."""
    p, step = (i // 30) % 8, i % 30
    t = (step if p % 2 == 0 else 30 - step) / 30
    return 330 + 370 * t, 700 - 20 * p


def number(x):
    return f"{x:.4f}".rstrip("0").rstrip(".")


def screens_script(frames):
    """The states of bench_screens, in its order, as one script."""
    s = Script()
    s.add("frames 10")
    s.add(f"frames {frames}", "BM_Splash")
    s.add("tap 538 203\nwait 1.5")
    s.add(f"frames {frames}", "BM_MainMenu")
    s.add("tap 518 350\nwait 1.0")
    s.add(f"frames {frames}", "BM_PetSelection")
    s.add("tap 710 420\nwait 1.5")
    s.add(f"frames {frames}", "BM_BathAtRest")
    s.add("tap 42 534\nwait 1")
    s.add(f"frames {frames}", "BM_BathShower")
    s.add("tap 42 534\nwait 0.5")
    s.add("tap 982 584\nwait 0.5\ndown 450 120")
    for i in range(frames):
        x, y = rub_at(i)
        s.add(f"move {number(x)} {number(y)}")
        s.add("frames 1", "BM_BathCreamRub")
    s.add("up 450 120")
    # One move of 1,000 design units in one frame, from a finger put down in the frame before.
    s.add("tap 982 374\nwait 0.5")
    for _ in range(frames):
        s.add("up 900 700\ndown 100 100\nframes 1")
        s.add("move 900 700")
        s.add("frames 1", "BM_BathCreamStroke1000")
    s.add("up 900 700\nwait 0.5")
    s.add("tap 852 704\nwait 1.5")
    s.add(f"frames {frames}", "BM_SalonAtRest")
    s.add("tap 86 414\nwait 0.3\ndown 330 700")
    for i in range(frames):
        x, y = cut_at(i)
        s.add(f"move {number(x)} {number(y)}")
        s.add("frames 1", "BM_SalonCut")
    s.add("up 330 560\nwait 0.5")
    s.add("tap 732 714\nwait 1.5")
    s.add(f"frames {frames}", "BM_DressUpRoom")
    # Home to the pet selection, then between it and the main menu: the frames of the turns
    # (a turn lasts 0.5 s; its first 28 frames are timed, the rest let it end).
    s.add("back\nwait 1.5")
    turns = 0
    while turns * 28 < frames:
        s.add("tap 910 690" if turns % 2 == 0 else "tap 518 350")
        s.add("frames 28", "BM_PageTurn")
        s.add("frames 5")
        turns += 1
    return s


def run_page(site, script, timeout):
    """Plays the script in headless Chromium; the frame times (ms) of each script line."""

    class BenchSite(serve_web.SiteHandler):
        def do_GET(self):
            if self.path.split("?", 1)[0] == "/bench/screens.txt":
                body = script.text().encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

    server = serve_web.make_server(site, 0, BenchSite)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser = cdp.Browser()
    try:
        page = browser.open(f"http://127.0.0.1:{server.server_address[1]}/?script=/bench/screens.txt&frametimes=1")
        end = page.wait_for_line("script ", timeout)
        if end != "script done":
            sys.exit(f"web_screens: the page did not play the script: {end or 'timed out'}\n" +
                     "\n".join(line[:200] for line in page.console[-10:]))
        user_agent = page.evaluate("navigator.userAgent")
        renderer = page.evaluate("(() => { const gl = document.createElement('canvas').getContext('webgl');"
                                 " const info = gl && gl.getExtension('WEBGL_debug_renderer_info');"
                                 " return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '?'; })()")
    finally:
        browser.close()
        server.shutdown()
        server.server_close()
    times, waits = {}, []
    for line in page.console:
        if line.startswith("frame "):
            _, number_, micros, wait = line.split()
            times.setdefault(int(number_), []).append(int(micros) / 1000)
            waits.append(int(wait) / 1000)
    return times, waits, user_agent, renderer


def run_desktop(program):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LP_NUM_THREADS="4")
    result = subprocess.run([program, "--benchmark_format=json"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, check=True, timeout=1800)
    report = json.loads(result.stdout)
    return {b["name"].split("/")[0]: b for b in report["benchmarks"]}, report["context"]


def summary(sample):
    ordered = sorted(sample)
    return {
        "frames": len(sample),
        "mean_ms": statistics.fmean(sample),
        "median_ms": statistics.median(sample),
        "p95_ms": ordered[min(len(ordered) - 1, math.ceil(0.95 * len(ordered)) - 1)],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--desktop", default=os.path.join(ROOT, "build", "default", "bench", "bench_screens"),
                        help="bench_screens of the desktop build ('' to leave the desktop out)")
    parser.add_argument("--frames", type=int, default=120, help="frames timed a state (bench_screens times 120)")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"web_screens: no web page in {args.site}: cmake --build --preset web")

    script = screens_script(args.frames)
    times, waits, user_agent, renderer = run_page(os.path.abspath(args.site), script, 1800)
    web = {}
    for state, lines in script.measured.items():
        sample = [ms for line in sorted(lines) for ms in times.get(line, [])]
        if not sample:
            sys.exit(f"web_screens: no frame of {state} was timed")
        web[state] = summary(sample)

    desktop, context = {}, {}
    if args.desktop:
        if os.access(args.desktop, os.X_OK):
            desktop, context = run_desktop(args.desktop)
        else:
            print(f"web_screens: {args.desktop} is not built; the desktop's column is left empty", file=sys.stderr)

    print(f"Browser: {user_agent}")
    print(f"Browser's WebGL: {renderer}")
    print(f"Waiting for the GL work alone (in every web figure): median {statistics.median(waits):.2f} ms, "
          f"mean {statistics.fmean(waits):.2f} ms over {len(waits)} frames")
    if context:
        print(f"Desktop: bench_screens on {context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs, "
              "Mesa llvmpipe (LP_NUM_THREADS=4)")
    print(f"{'screen':<24}{'web mean':>10}{'median':>9}{'p95':>9}{'frames':>8}{'desktop':>10}{'web/desk':>10}")
    for state, figures in web.items():
        row = f"{state[3:]:<24}{figures['mean_ms']:>8.2f}ms{figures['median_ms']:>7.2f}ms" \
              f"{figures['p95_ms']:>7.2f}ms{figures['frames']:>8}"
        if state in desktop:
            ms = desktop[state]["real_time"]
            unit = desktop[state].get("time_unit", "ms")
            ms = ms / 1000 if unit == "us" else ms * 1000 if unit == "s" else ms
            figures["desktop_mean_ms"] = ms
            row += f"{ms:>8.2f}ms{figures['mean_ms'] / ms:>9.1f}x"
        print(row)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"browser": user_agent, "webgl": renderer, "wait_median_ms": statistics.median(waits),
                       "screens": web}, f, indent=1)


if __name__ == "__main__":
    main()

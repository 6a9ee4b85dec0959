#!/usr/bin/python3
"""The web page in headless Chromium, served from 127.0.0.1, against the desktop runner.

    /usr/bin/python3 tests/web/browser/test_page.py --site build/web/site \
        --player build/default/bin/quimbletoft --out build/web/browser-test

The page's console is the test's window into it: "trace <json>" lines with ?trace=1, and
with ?script=URL the runner's "shot", "dump" and "script done" lines.
"""
import argparse
import base64
import http.server
import importlib.machinery
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import pictures  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(ROOT, "scripts", "serve-web"))
serve_web = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", _loader))
_loader.exec_module(serve_web)

ARGS = None
DESIGN = (1024, 768)
# The picture the "broken" copy of the site lacks: the splash's background.
MISSING = "splash_tulvarex_landscape.png"
# Two software renderers (Mesa's llvmpipe, Chromium's SwiftShader) may round a channel
# differently; a few such pixels are allowed, nothing that shows.
CHANNEL_TOLERANCE = 8
DIFFERING_SHARE = 0.002


class TestSite(serve_web.SiteHandler):
    """The site, the examples under /examples/, scripts of the test under /scripts/, and
    under /broken/ the site without MISSING."""

    def translate_path(self, path):
        path = path.split("?", 1)[0]
        for prefix, folder in (("/examples/", os.path.join(ROOT, "examples")),
                               ("/scripts/", ARGS.out)):
            if path.startswith(prefix):
                return os.path.join(folder, os.path.basename(path))
        if path.startswith("/broken/"):
            if path == "/broken/assets/" + MISSING:
                return os.path.join(ARGS.site, "no-such-file")
            path = path[len("/broken"):]
        return super().translate_path(path)


def trace_of(lines):
    return [json.loads(line[len("trace "):]) for line in lines if line.startswith("trace ")]


def observable(events):
    """What both runners must agree on: scenes, Java calls, sounds and missing assets."""
    return [json.dumps(e, sort_keys=True) for e in events if e["kind"] in ("scene", "java", "audio", "missing")]


def run_desktop(script_text, name, assets=None):
    """Runs the desktop headless runner on the script; its output folder and trace."""
    out = os.path.join(ARGS.out, "desktop-" + name)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    script = os.path.join(out, "script.txt")
    with open(script, "w") as f:
        f.write(script_text)
    command = [ARGS.player, "--headless", "--script", script, "--out", out, "--trace", os.path.join(out, "trace.jsonl")]
    if assets:
        command += ["--assets", assets]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    with open(os.path.join(out, "trace.jsonl")) as f:
        return out, [json.loads(line) for line in f]


def design_to_css(page, x, y):
    """Where a design point (origin bottom left) shows on the page, letterboxed."""
    width, height, ratio = page.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
    canvas = page.evaluate("[Module.canvas.width, Module.canvas.height]")
    scale = min(canvas[0] / DESIGN[0], canvas[1] / DESIGN[1])
    left = (canvas[0] - round(DESIGN[0] * scale)) // 2
    top = (canvas[1] - round(DESIGN[1] * scale)) // 2
    return (left + x * scale) / ratio, (top + (DESIGN[1] - y) * scale) / ratio


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve_web.make_server(ARGS.site, 0, TestSite)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.downloads = tempfile.mkdtemp(prefix="qt-downloads-")
        self.browser = cdp.Browser(downloads=self.downloads)

    def tearDown(self):
        self.browser.close()
        shutil.rmtree(self.downloads, ignore_errors=True)

    def open_game(self, query="?trace=1"):
        page = self.browser.open(self.base + query)
        self.assertTrue(page.wait_for_line("[web] first picture", 30), "no picture:\n" + "\n".join(page.console))
        return page

    def scenes(self, page):
        return [e["name"] for e in trace_of(page.console) if e["kind"] == "scene" and "name" in e]

    def play_script(self, page, timeout):
        end = page.wait_for_line("script ", timeout)
        self.assertEqual(end, "script done", "\n".join(l[:200] for l in page.console[-20:]))

    def test_first_screen_shows_and_a_touch_or_a_click_on_play_opens_the_main_menu_with_sound(self):
        for press in ("touch", "click"):
            with self.subTest(press=press):
                browser = cdp.Browser()  # a first visit each, its sound not yet allowed
                try:
                    page = browser.open(self.base + "?trace=1")
                    self.assertTrue(page.wait_for_line("[web] first picture", 30), "\n".join(page.console))
                    shot = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
                    with open(os.path.join(ARGS.out, "first-screen.png"), "wb") as f:
                        f.write(shot)
                    width, height, pixels = pictures.decode_png(shot)
                    x, y = design_to_css(page, 512, 384)
                    centre = (int(y) * width + int(x)) * 4
                    self.assertNotEqual(pixels[centre:centre + 3], b"\x00\x00\x00", "the middle of the game is black")
                    self.assertIn("SplashActivity", str(trace_of(page.console)))
                    # Browsers let a page sound only after the player's first touch or click.
                    self.assertEqual(page.evaluate("Module.qtAudio.context.state"), "suspended")
                    time.sleep(0.3)
                    getattr(page, press)(*design_to_css(page, 538, 203))
                    self.assertTrue(page.wait_for(lambda _: "HelloWorld" in str(trace_of(page.console)), 10),
                                    "\n".join(page.console[-20:]))
                    self.assertTrue(page.wait_for(lambda _: page.evaluate("Module.qtAudio.context.state") == "running",
                                                  5))
                    # A tab out of sight is silent, and sounds again once it is seen.
                    for hidden, state in ((True, "suspended"), (False, "running")):
                        page.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                                      "document.dispatchEvent(new Event('visibilitychange'))" % str(hidden).lower())
                        self.assertTrue(page.wait_for(
                            lambda _, s=state: page.evaluate("Module.qtAudio.context.state") == s, 5), state)
                finally:
                    browser.close()

    def test_the_picture_stays_whole_as_the_window_changes_shape(self):
        # The splash stands still, so no change of the game redraws it: only the page does.
        page = self.open_game()
        for width, height in ((1200, 768), (1024, 768), (800, 800), (1024, 768), (1400, 700)):
            with self.subTest(window=(width, height)):
                page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                          mobile=False)
                page.wait_for(lambda _: page.evaluate("[innerWidth, innerHeight]") == [width, height], 5)
                page.wait_for(lambda _: False, 0.5)
                shot = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
                shot_width, _, pixels = pictures.decode_png(shot)
                for point in ((512, 384), (100, 100), (900, 650)):
                    x, y = design_to_css(page, *point)
                    at = (int(y) * shot_width + int(x)) * 4
                    self.assertNotEqual(pixels[at:at + 3], b"\x00\x00\x00", f"black at {point}")

    def test_journey_plays_as_on_the_desktop_and_its_photo_is_a_download(self):
        with open(os.path.join(ROOT, "examples", "journey.txt")) as f:
            desktop_out, desktop_trace = run_desktop(f.read(), "journey")
        page = self.browser.open(self.base + "?script=/examples/journey.txt&trace=1")
        self.play_script(page, 300)
        self.assertEqual(observable(trace_of(page.console)), observable(desktop_trace))
        shots = [line.split(" ", 2) for line in page.console if line.startswith("shot ")]
        self.assertEqual(sorted(name for _, name, _ in shots),
                         sorted(n for n in os.listdir(desktop_out) if n.endswith(".png")))
        for _, name, data in shots:
            with self.subTest(shot=name):
                web_png = base64.b64decode(data)
                with open(os.path.join(ARGS.out, "web-" + name), "wb") as f:
                    f.write(web_png)
                with open(os.path.join(desktop_out, name), "rb") as f:
                    desktop = pictures.decode_png(f.read())
                web = pictures.decode_png(web_png)
                self.assertEqual(web[:2], desktop[:2])
                self.assertLessEqual(pictures.differing_share(web[2], desktop[2], CHANNEL_TOLERANCE), DIFFERING_SHARE)
        # The saved pictures (the share and the penguin's photo): the desktop copies them into
        # its gallery, the page offers them as downloads under the same new names.
        gallery = sorted(os.listdir(os.path.join(desktop_out, "gallery")))
        self.assertTrue(gallery)
        deadline = time.monotonic() + 10
        while sorted(os.listdir(self.downloads)) != gallery and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(sorted(os.listdir(self.downloads)), gallery)
        for name in gallery:
            with open(os.path.join(self.downloads, name), "rb") as f:
                download = pictures.decode_png(f.read())
            with open(os.path.join(desktop_out, "gallery", name), "rb") as f:
                copy = pictures.decode_png(f.read())
            self.assertLessEqual(pictures.differing_share(download[2], copy[2], CHANNEL_TOLERANCE), DIFFERING_SHARE)

    def test_the_stored_defaults_survive_a_reload(self):
        # The game stores its defaults at every start; a first visit finds none.
        page = self.open_game()
        self.assertIn("UserDefault.txt not found; starting with empty user defaults", page.console)
        written = page.wait_for(lambda _: [e for e in trace_of(page.console) if e["kind"] == "defaults"], 5)
        self.assertTrue(written, "\n".join(page.console[-20:]))
        self.assertTrue(page.wait_for(lambda _: page.evaluate("FS.analyzePath('/data/UserDefault.txt').exists && "
                                                              "!Module.qtSyncing"), 10))
        stored = page.evaluate("FS.readFile('/data/UserDefault.txt', {encoding: 'utf8'})")
        page.console.clear()
        page.call("Page.reload")
        self.assertTrue(page.wait_for_line("[web] first picture", 30))
        self.assertFalse([line for line in page.console if "UserDefault.txt" in line], page.console)
        self.assertEqual(page.evaluate("FS.readFile('/data/UserDefault.txt', {encoding: 'utf8'})"), stored)

    def test_after_one_visit_the_page_can_be_installed_and_plays_with_the_server_gone(self):
        # A server of its own, stopped half way: the reload finds nothing at the address. It
        # is slow to give the service worker, as a far server is, so the first screen's files
        # arrive before the worker is in charge to keep them.
        class SlowWorker(TestSite):
            def do_GET(self):
                if self.path.startswith("/sw.js"):
                    time.sleep(2)
                super().do_GET()

        server = serve_web.make_server(ARGS.site, 0, SlowWorker)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            page = self.browser.open(f"http://127.0.0.1:{server.server_address[1]}/?trace=1")
            self.assertTrue(page.wait_for_line("[web] first picture", 30), "\n".join(page.console[-20:]))
            self.assertTrue(page.wait_for_line("[web] every file is kept for playing offline", 240),
                            "\n".join(page.console[-20:]))
            # What the browser asks of a page it offers to put on the home screen.
            self.assertEqual(page.call("Page.getAppManifest")["errors"], [])
            self.assertEqual(page.call("Page.getInstallabilityErrors")["installabilityErrors"], [])
        finally:
            server.shutdown()
            server.server_close()
        page.console.clear()
        page.call("Page.reload")
        self.assertTrue(page.wait_for_line("[web] first picture", 30), "\n".join(page.console[-20:]))
        self.assertIn("SplashActivity", str(trace_of(page.console)))
        width, _, pixels = pictures.decode_png(base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"]))
        x, y = design_to_css(page, 512, 384)
        centre = (int(y) * width + int(x)) * 4
        self.assertNotEqual(pixels[centre:centre + 3], b"\x00\x00\x00", "the middle of the game is black")
        time.sleep(0.3)
        page.touch(*design_to_css(page, 538, 203))
        self.assertTrue(page.wait_for(lambda _: "HelloWorld" in str(trace_of(page.console)), 10),
                        "\n".join(page.console[-20:]))
        page.wait_for(lambda _: False, 1)  # the main menu's pictures load
        self.assertEqual([e for e in trace_of(page.console) if e["kind"] == "missing"], [])

    def test_a_missing_asset_is_reported_as_on_the_desktop_and_the_game_goes_on(self):
        script = "frames 10\ntap 538 203\nwait 1.0\ndump menu.json\n"
        with open(os.path.join(ARGS.out, "missing.txt"), "w") as f:
            f.write(script)
        assets = os.path.join(ARGS.out, "assets-without-one")
        shutil.rmtree(assets, ignore_errors=True)
        os.makedirs(assets)
        for name in os.listdir(os.path.join(ARGS.site, "assets")):
            if name != MISSING:
                os.symlink(os.path.join(ARGS.site, "assets", name), os.path.join(assets, name))
        _, desktop_trace = run_desktop(script, "missing", assets)
        desktop_lines = [e["text"] for e in desktop_trace if e["kind"] == "log" and MISSING in e.get("text", "")]
        self.assertEqual(len(desktop_lines), 1, desktop_lines)

        page = self.browser.open(self.base + "broken/?script=/scripts/missing.txt&trace=1")
        self.play_script(page, 60)
        web_trace = trace_of(page.console)
        self.assertEqual([e["text"] for e in web_trace if e["kind"] == "log" and MISSING in e.get("text", "")],
                         desktop_lines)
        dump = next(line for line in page.console if line.startswith("dump menu.json "))
        self.assertEqual(json.loads(dump.split(" ", 2)[2])["scene"], "HelloWorld")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--out", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.site, ARGS.player, ARGS.out = map(os.path.abspath, (ARGS.site, ARGS.player, ARGS.out))
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

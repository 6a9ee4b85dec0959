"""A small driver of headless Chromium through the DevTools protocol, for the web page's tests:
start the browser, open a page, read its console, evaluate script, send real touches and
clicks."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


class Browser:
    """Headless Chromium with a fresh profile; closed (and its profile removed) by close()."""

    def __init__(self, downloads=None):
        self.profile = tempfile.mkdtemp(prefix="qt-chromium-")
        args = [
            CHROMIUM,
            "--headless=new",
            "--enable-unsafe-swiftshader",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-gpu-sandbox",
            "--remote-debugging-port=0",
            "--user-data-dir=" + self.profile,
            "--window-size=1024,768",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen(args + ["about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())
        self.downloads = downloads
        self.pages = []

    def open(self, url):
        """A new tab showing `url` (console and page events on from its first line)."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        with urllib.request.urlopen(request, timeout=10) as response:
            target = json.load(response)
        page = Page(target["webSocketDebuggerUrl"])
        self.pages.append(page)
        if self.downloads:
            page.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads, eventsEnabled=True)
        page.call("Page.navigate", url=url)
        return page

    def close(self):
        for page in self.pages:
            page.ws.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []  # every console line, in order
        self.events = []   # other protocol events seen
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _receive(self):
        message = json.loads(self.ws.recv())
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        elif "method" in message:
            self.events.append(message)
        return message

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, found, timeout):
        """Reads events until found(console) is true; returns its value, or None on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            value = found(self.console)
            if value:
                return value
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            self.ws.settimeout(min(remaining, 1.0))
            try:
                self._receive()
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(120)

    def wait_for_line(self, prefix, timeout):
        return self.wait_for(lambda lines: next((l for l in lines if l.startswith(prefix)), None), timeout)

    def touch(self, x, y):
        """A real finger down and up at CSS pixel (x, y) of the page."""
        point = [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click(self, x, y):
        """A real left mouse button pressed and released at CSS pixel (x, y) of the page."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1, clickCount=1)

    def close(self):
        try:
            self.call("Page.close")
        except Exception:
            pass
        self.ws.close()

#!/usr/bin/python3
"""The web page's size and how soon it shows its first picture, from a server on this computer.

    /usr/bin/python3 bench/web_site.py [--site build/web/site] [--visits 5]

Size: the whole site folder, the program (.wasm, .js), the assets, and what gzip -9 makes of
each, as a server that compresses would send it. First picture: the page's own figure (its
console line "[web] first picture after N ms", from the page's start to the game's first
frame on the canvas), for first visits in a fresh browser profile each and for visits again
in the same profile (service worker in charge, files from its cache).
"""
import argparse
import gzip
import importlib.machinery
import importlib.util
import os
import re
import statistics
import sys
import threading

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web", "browser"))
import cdp  # noqa: E402

_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(ROOT, "scripts", "serve-web"))
serve_web = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_web", _loader))
_loader.exec_module(serve_web)


def sizes(site):
    """(bytes, gzipped bytes) of each part of the site."""
    parts = {}
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            relative = os.path.relpath(path, site)
            part = ("assets" if relative.startswith("assets" + os.sep) else
                    "program (.wasm)" if name.endswith(".wasm") else
                    "program (.js)" if name == "quimbletoft.js" else "page, manifest, icons, worker")
            raw, packed = parts.get(part, (0, 0))
            parts[part] = (raw + len(data), packed + len(gzip.compress(data, 9)))
    return parts


def first_picture_ms(page):
    line = page.wait_for_line("[web] first picture after", 60)
    if not line:
        sys.exit("web_site: no first picture:\n" + "\n".join(page.console[-10:]))
    return int(re.search(r"after (\d+) ms", line).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    parser.add_argument("--visits", type=int, default=5)
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"web_site: no web page in {site}: cmake --build --preset web")

    parts = sizes(site)
    mb = 1024 * 1024
    print(f"{'site':<32}{'bytes':>12}{'gzip -9':>12}")
    for part, (raw, packed) in sorted(parts.items()):
        print(f"{part:<32}{raw / mb:>9.2f}MiB{packed / mb:>9.2f}MiB")
    total = [sum(p[i] for p in parts.values()) for i in (0, 1)]
    print(f"{'whole site':<32}{total[0] / mb:>9.2f}MiB{total[1] / mb:>9.2f}MiB")

    server = serve_web.make_server(site, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = f"http://127.0.0.1:{server.server_address[1]}/"
    first, again = [], []
    try:
        for _ in range(args.visits):
            browser = cdp.Browser()
            try:
                page = browser.open(address)
                first.append(first_picture_ms(page))
                if not page.wait_for_line("[web] every file is kept for playing offline", 300):
                    sys.exit("web_site: the service worker did not keep the site")
                page.console.clear()
                page.call("Page.reload")
                again.append(first_picture_ms(page))
            finally:
                browser.close()
    finally:
        server.shutdown()
        server.server_close()
    for name, sample in (("first visit", first), ("visit again", again)):
        print(f"first picture, {name}: median {statistics.median(sample)} ms, "
              f"{min(sample)}-{max(sample)} ms over {len(sample)} visits ({', '.join(map(str, sample))})")


if __name__ == "__main__":
    main()

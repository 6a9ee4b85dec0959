/*
 * Joins the C++ host to the browser: the EM_JS functions hold the JavaScript, and the functions in
 * namespace web convert strings, sizes and flags around them. What must last between calls hangs
 * on Module: the input queue, the kept folder with its sync flags, and the table of fetched
 * assets. Each is made by a set-up call (listenForInput, mountKeptFolder, serveAssetsFrom), and
 * until then the calls that use it find nothing to do. The EM_ASYNC_JS functions suspend the C++
 * caller until their promise settles, so to C++ they read as plain blocking calls.
 */
#include "page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

#include "engine/files.h"

// clang-format off
EM_JS(char*, qt_page_query, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});

// Sets the drawing buffer to the fixed size, or to the canvas's size on the page in device pixels:
// 800 CSS units at a ratio of 1.5 give 1200. Assigning a canvas's width or height clears it even
// when the value is the same, hence the comparisons first. `out` is a byte address, and the shift
// by 2 turns it into an index of 32-bit integers.
EM_JS(void, qt_page_fit_canvas, (int fixedWidth, int fixedHeight, int* out), {
    const canvas = Module.canvas;
    const ratio = globalThis.devicePixelRatio || 1;
    const width = fixedWidth > 0 ? fixedWidth : Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = fixedHeight > 0 ? fixedHeight : Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    HEAP32[out >> 2] = width;
    HEAP32[(out >> 2) + 1] = height;
});

// Events arrive between frames, so they wait in a queue as four numbers: kind, finger, x, y. The
// kinds are 0 down, 1 move, 2 up, 3 cancel and 4 back; takeInput casts them straight to
// Input::Kind, so the two must stay in step. Moves and ends count only for a pointer whose press
// was seen on the canvas, and capturing the pointer keeps them coming when it is dragged outside.
EM_JS(void, qt_page_listen, (), {
    const canvas = Module.canvas;
    const queue = [];
    Module.qtInput = queue;
    // Canvas pixels of a pointer: the drawing buffer may have more pixels than CSS units.
    const place = (e) => {
        const box = canvas.getBoundingClientRect();
        return [(e.clientX - box.left) * canvas.width / Math.max(1, box.width),
                (e.clientY - box.top) * canvas.height / Math.max(1, box.height)];
    };
    // Fingers keep one number while they touch; the mouse is finger 0.
    const fingers = new Map();
    let nextFinger = 1;
    const finger = (e, create) => {
        if (e.pointerType === 'mouse') return 0;
        if (!fingers.has(e.pointerId)) {
            if (!create) return -1;
            // Numbers are not reused: a finger that lifts and touches again gets the next one.
            fingers.set(e.pointerId, nextFinger++);
        }
        return fingers.get(e.pointerId);
    };
    const held = new Set();
    canvas.addEventListener('pointerdown', (e) => {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        const id = finger(e, true);
        held.add(e.pointerId);
        canvas.setPointerCapture(e.pointerId);
        queue.push([0, id, ...place(e)]);
        e.preventDefault();
    });
    canvas.addEventListener('pointermove', (e) => {
        if (!held.has(e.pointerId)) return;
        queue.push([1, finger(e, false), ...place(e)]);
        e.preventDefault();
    });
    const end = (kind) => (e) => {
        if (!held.has(e.pointerId)) return;
        held.delete(e.pointerId);
        queue.push([kind, finger(e, false), ...place(e)]);
        fingers.delete(e.pointerId);
        e.preventDefault();
    };
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    addEventListener('keydown', (e) => {
        if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
            // Back has no finger or place; the zeros fill the record, since the reader copies four
            // numbers for each event.
            queue.push([4, 0, 0, 0]);
            e.preventDefault();
        }
    });
    // The browser's back button: the page keeps one entry of its own in the history, so
    // going back stays on the page and acts as the back key.
    if (!history.state || !history.state.quimbletoft) history.pushState({ quimbletoft: true }, "");
    addEventListener('popstate', () => {
        history.pushState({ quimbletoft: true }, "");
        queue.push([4, 0, 0, 0]);
    });
});

// Copies at most `max` records into an array of doubles, record i starting at i * 4, and removes
// just those from the queue. The rest stay, in order, for the next call.
EM_JS(int, qt_page_take_input, (double* out, int max), {
    const queue = Module.qtInput || [];
    const count = Math.min(max, queue.length);
    for (let i = 0; i < count; ++i) {
        const item = queue[i];
        for (let j = 0; j < 4; ++j) HEAPF64[(out >> 3) + i * 4 + j] = item[j];
    }
    queue.splice(0, count);
    return count;
});

EM_JS(void, qt_page_console, (const char* text, int size), {
    console.log(UTF8ToString(text, size));
});

EM_JS(void, qt_page_first_picture, (), {
    if (Module.onFirstPicture) Module.onFirstPicture();
});

// Syncing with true reads IndexedDB into the memory file system, and the caller waits for it, so
// files from the last visit can be read as soon as this returns. The folder exists even when 0 is
// returned for want of IndexedDB; its name is noted only after a successful mount, and without it
// qt_page_keep does nothing.
EM_ASYNC_JS(int, qt_page_mount_kept, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdirTree(path);
    if (typeof IDBFS === 'undefined' || !globalThis.indexedDB) return 0;
    try {
        FS.mount(IDBFS, {}, path);
    } catch (error) {
        console.warn('[web] the kept folder cannot be mounted: ' + error);
        return 0;
    }
    Module.qtKeptFolder = path;
    return await new Promise((resolve) => FS.syncfs(true, (error) => {
        if (error) console.warn('[web] what the last visit kept cannot be read: ' + error);
        resolve(error ? 0 : 1);
    }));
});

// Syncing with false writes the memory file system out to IndexedDB. The second flag is not a
// count: three calls during one sync lead to a single further sync, which covers all their writes.
EM_JS(void, qt_page_keep, (), {
    if (!Module.qtKeptFolder) return;
    // One sync at a time; a write during one is synced after it.
    if (Module.qtSyncing) { Module.qtSyncAgain = true; return; }
    Module.qtSyncing = true;
    const sync = () => FS.syncfs(false, (error) => {
        if (error) console.error('[web] cannot keep the saved files in the browser: ' + error);
        if (Module.qtSyncAgain) { Module.qtSyncAgain = false; sync(); return; }
        Module.qtSyncing = false;
    });
    sync();
});

// The slice copies the bytes out of the program's memory, so the blob stays whole after the C++
// string is gone. A share that is rejected falls back to the download, whose object URL is
// released only after a minute, to give the browser time to read it.
EM_JS(void, qt_page_offer, (const char* name, const char* bytes, int size, const char* type), {
    const fileName = UTF8ToString(name);
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: UTF8ToString(type) });
    const download = () => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    };
    const file = globalThis.File ? new File([blob], fileName, { type: blob.type }) : null;
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: fileName }).catch(download);
    } else {
        download();
    }
});

// Each path is fetched once: later callers get the same promise while it is under way, and a
// failure is remembered as false and not tried again. Path parts are encoded one by one to keep
// the slashes, so "/assets/a b/c.png" is fetched from "assets/a%20b/c.png", relative to the page.
EM_JS(void, qt_page_serve_assets, (const char* folder), {
    const root = UTF8ToString(folder);
    FS.mkdirTree(root);
    // By path: a promise while it is on its way, then true (in the file system) or false (the
    // site does not have it: reading it fails the same way a missing file does).
    const files = new Map();
    let arrived = 0;
    // Addresses fetched before the service worker was in charge: it has not kept them.
    const unkept = [];
    const fetchFile = (path) => {
        if (files.has(path)) return files.get(path);
        const name = path.slice(root.length);
        const address = 'assets/' + name.split('/').map(encodeURIComponent).join('/');
        if (!navigator.serviceWorker || !navigator.serviceWorker.controller) unkept.push(address);
        const promise = fetch(address)
            .then((response) => response.ok ? response.arrayBuffer() : null)
            .catch(() => null)
            .then((data) => {
                if (data) {
                    // The file is written before its entry turns true, so a path marked true can
                    // be read at once. Writing needs the parent folder to exist.
                    const slash = path.lastIndexOf('/');
                    if (slash > 0) FS.mkdirTree(path.slice(0, slash));
                    FS.writeFile(path, new Uint8Array(data));
                }
                files.set(path, data !== null);
                ++arrived;
                if (Module.onAssetArrived) Module.onAssetArrived(arrived);
                return data !== null;
            });
        files.set(path, promise);
        return promise;
    };
    Module.qtAssets = {
        root: root,
        isAsset: (path) => path.startsWith(root) && !path.slice(root.length).split('/').includes('..'),
        atHand: (path) => typeof files.get(path) === 'boolean',
        fetchFile: fetchFile,
        arrived: () => arrived,
        takeUnkept: () => unkept.splice(0),
    };
});

// Waits until the file has arrived or is known to be missing; paths outside the asset folder, or
// with ".." in them, return at once.
EM_ASYNC_JS(void, qt_page_bring, (const char* file), {
    const assets = Module.qtAssets;
    const path = UTF8ToString(file);
    if (!assets || !assets.isAsset(path) || assets.atHand(path)) return;
    await assets.fetchFile(path);
});

// Starts the fetch without waiting. 1 means there is nothing to wait for, which includes a file
// known to be missing; 0 means it is still on its way.
EM_JS(int, qt_page_request, (const char* file), {
    const assets = Module.qtAssets;
    const path = UTF8ToString(file);
    if (!assets || !assets.isAsset(path) || assets.atHand(path)) return 1;
    assets.fetchFile(path);
    return 0;
});

// Counts finished fetches, those that found nothing included.
EM_JS(int, qt_page_assets_arrived, (), {
    return Module.qtAssets ? Module.qtAssets.arrived() : 0;
});

// Returns an allocated string either way, the text or the reason, and `failed` tells which. The
// origin is compared after resolving against the page's address, so a relative address passes and
// another site's is refused before any request is made.
EM_ASYNC_JS(char*, qt_page_fetch_same_origin, (const char* address, int* failed), {
    let url;
    try {
        url = new URL(UTF8ToString(address), location.href);
    } catch (error) {
        HEAP32[failed >> 2] = 1;
        return allocateUTF8('not an address');
    }
    if (url.origin !== location.origin) {
        HEAP32[failed >> 2] = 1;
        return allocateUTF8("only scripts of this page's own site are played");
    }
    try {
        const response = await fetch(url.href, { cache: 'no-store' });
        if (!response.ok) {
            HEAP32[failed >> 2] = 1;
            return allocateUTF8('HTTP ' + response.status);
        }
        HEAP32[failed >> 2] = 0;
        return allocateUTF8(await response.text());
    } catch (error) {
        HEAP32[failed >> 2] = 1;
        return allocateUTF8(String(error));
    }
});
// clang-format on

namespace web {

namespace {

// Takes over a string allocated on the JavaScript side and frees it. Null becomes "", so
// queryValue gives the same answer for an absent parameter and an empty one.
std::string takeString(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

std::string queryValue(const std::string& name) { return takeString(qt_page_query(name.c_str())); }

// Null asks for the size the page gives the canvas; it is passed on as 0 for both sides.
engine::Size fitCanvas(const engine::Size* fixed) {
    int size[2] = {0, 0};
    qt_page_fit_canvas(fixed ? static_cast<int>(fixed->width) : 0, fixed ? static_cast<int>(fixed->height) : 0, size);
    return {static_cast<float>(size[0]), static_cast<float>(size[1])};
}

void listenForInput() { qt_page_listen(); }

// Empties the queue in batches of 64 and stops at the first short one: 130 events come as 64, 64
// and 2, while exactly 64 take a second call that returns 0.
std::vector<Input> takeInput() {
    constexpr int kMax = 64;
    double values[kMax * 4];
    std::vector<Input> out;
    for (;;) {
        const int count = qt_page_take_input(values, kMax);
        for (int i = 0; i < count; ++i) {
            Input input;
            input.kind = static_cast<Input::Kind>(static_cast<int>(values[i * 4]));
            input.finger = static_cast<int>(values[i * 4 + 1]);
            input.x = static_cast<float>(values[i * 4 + 2]);
            input.y = static_cast<float>(values[i * 4 + 3]);
            out.push_back(input);
        }
        if (count < kMax) return out;
    }
}

// The length goes along because a string_view need not end in a null byte.
void consoleLine(std::string_view line) { qt_page_console(line.data(), static_cast<int>(line.size())); }

void firstPictureShown() { qt_page_first_picture(); }

bool mountKeptFolder(const std::string& folder) { return qt_page_mount_kept(folder.c_str()) != 0; }

void keepFolder() { qt_page_keep(); }

void offerDownload(const std::string& fileName, const std::string& bytes, const std::string& mimeType) {
    qt_page_offer(fileName.c_str(), bytes.data(), static_cast<int>(bytes.size()), mimeType.c_str());
}

// The first function suspends the caller until the file is there or known to be missing; the
// second only asks, and is true when no wait is needed.
void serveAssetsFrom(const std::string& folder) {
    qt_page_serve_assets(folder.c_str());
    engine::setFileSource({[](const std::string& path) { qt_page_bring(path.c_str()); },
                           [](const std::string& path) { return qt_page_request(path.c_str()) != 0; }});
}

int assetsArrived() { return qt_page_assets_arrived(); }

// Only one of the two outputs is written: `text` on success, `why` on failure.
bool fetchSameOrigin(const std::string& url, std::string& text, std::string& why) {
    int failed = 1;
    std::string result = takeString(qt_page_fetch_same_origin(url.c_str(), &failed));
    if (failed) {
        why = std::move(result);
        return false;
    }
    text = std::move(result);
    return true;
}

// Each three bytes become four digits of six bits, and a rest of one or two bytes is padded with
// "=": "Ma" gives "TWE=" and "M" gives "TQ==". The casts to unsigned char keep bytes above 127
// from turning negative and spoiling the higher bits.
std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Seconds, from the browser's milliseconds.
double now() { return emscripten_get_now() / 1000.0; }

}  // namespace web

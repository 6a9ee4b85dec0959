#include "engine/texture.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <optional>
#include <string_view>

// The browser's default build has no threads.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QT_NO_THREADS 1
#else
#define QT_NO_THREADS 0
#include <mutex>
#include <thread>
#endif

#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {
std::vector<std::weak_ptr<Texture>>& registry() {
    static std::vector<std::weak_ptr<Texture>> all;
    return all;
}

void registerTexture(const std::shared_ptr<Texture>& t) {
    auto& all = registry();
    if (all.size() > 64 && all.size() % 64 == 0)
        std::erase_if(all, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    all.push_back(t);
}

std::unique_ptr<GpuTexture> upload(const Image& image, const PictureAlpha* alpha = nullptr) {
    Director& d = Director::instance();
    if (!d.hasRenderer()) return nullptr;
    return alpha != nullptr ? d.renderer().createTextureWith(image, *alpha) : d.renderer().createTexture(image);
}
}  // namespace

#if QT_NO_THREADS
// Without threads (the browser's default build) the pictures are read one at a time between
// frames, when the host calls step(), and only once their file is at hand.
class TextureCache::AheadDecoder {
public:
    struct Decoded {
        Image image;
        std::string why;
        std::optional<PictureAlpha> alpha;  // found beside the picture, where it was read
    };

    // Queues the pictures of `names` not read or queued yet, with their files' paths.
    void addNew(const std::vector<std::string>& names) {
        std::unordered_set<std::string> known(m_done.size() + m_queue.size());
        for (const auto& entry : m_done) known.insert(entry.first);
        for (const Job& j : m_queue) known.insert(j.name);
        for (const std::string& name : names)
            if (known.insert(name).second) add(name, assetPath(name));
    }

    void keepOnly(const std::unordered_set<std::string_view>& names) {
        std::erase_if(m_queue, [&](const Job& j) { return names.count(std::string_view(j.name)) == 0; });
        std::erase_if(m_done, [&](const auto& entry) { return names.count(std::string_view(entry.first)) == 0; });
    }

    void add(std::string name, std::string path) {
        requestFile(path);
        m_queue.push_back({std::move(name), std::move(path)});
    }

    std::optional<Decoded> take(const std::string& name) {
        if (auto queued = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& j) { return j.name == name; });
            queued != m_queue.end()) {
            m_queue.erase(queued);
            return std::nullopt;
        }
        auto it = m_done.find(name);
        if (it == m_done.end()) return std::nullopt;
        Decoded d = std::move(it->second);
        m_done.erase(it);
        return d;
    }

    bool step() {
        auto ready = std::find_if(m_queue.begin(), m_queue.end(), [](const Job& j) { return requestFile(j.path); });
        if (ready == m_queue.end()) return false;
        Job job = std::move(*ready);
        m_queue.erase(ready);
        decode(job);
        return true;
    }

    void finish() {
        while (!m_queue.empty()) {
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            decode(job);
        }
    }

    void clear() {
        m_queue.clear();
        m_done.clear();
    }

    std::optional<std::pair<std::string, Decoded>> takeAnyDecoded() {
        auto it = std::find_if(m_done.begin(), m_done.end(), [](const auto& e) { return !e.second.image.empty(); });
        if (it == m_done.end()) return std::nullopt;
        std::pair<std::string, Decoded> out{it->first, std::move(it->second)};
        m_done.erase(it);
        return out;
    }

    void discard(Image) {}  // no thread to hand it to: it goes here

private:
    struct Job {
        std::string name;
        std::string path;
    };

    void decode(const Job& job) {
        Decoded d;
        d.image = loadPng(job.path, &d.why);
        m_done[job.name] = std::move(d);
    }

    std::deque<Job> m_queue;
    std::unordered_map<std::string, Decoded> m_done;
};
#else
// Reads pictures one after another on its own thread, in the order they were asked for, and
// keeps each until the cache takes it. The thread touches nothing but the files and its own
// members: paths are made on the caller's thread.
class TextureCache::AheadDecoder {
public:
    struct Decoded {
        Image image;
        std::string why;
        std::optional<PictureAlpha> alpha;  // found beside the picture, where it was read
    };

    ~AheadDecoder() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }

    // Lets the thread free a picture: giving back the memory of a large one costs the caller's
    // frame as much as a good part of reading it.
    void discard(Image image) {
        if (image.empty()) return;
        {
            std::lock_guard lock(m_mutex);
            m_discarded.push_back(std::move(image));
        }
        if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
        m_wake.notify_all();
    }

    // Queues the pictures of `names` not read, being read or queued yet: one look at what the
    // thread has, however long the list.
    void addNew(const std::vector<std::string>& names) {
        std::vector<Job> jobs;
        jobs.reserve(names.size());
        for (const std::string& name : names) jobs.push_back({name, assetPath(name)});
        {
            std::lock_guard lock(m_mutex);
            // Views of names held by the queue and the finished reads: a deque's elements stay
            // where they are as it grows.
            std::unordered_set<std::string_view> known;
            known.reserve(m_done.size() + m_queue.size() + jobs.size() + 1);
            for (const auto& entry : m_done) known.insert(entry.first);
            for (const Job& j : m_queue) known.insert(j.name);
            if (!m_reading.empty()) known.insert(m_reading);
            for (Job& job : jobs) {
                if (known.count(std::string_view(job.name)) != 0) continue;
                m_queue.push_back(std::move(job));
                known.insert(m_queue.back().name);
            }
        }
        if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
        m_wake.notify_all();
    }

    // Drops what was asked for before and is not among `names`; the thread frees it.
    void keepOnly(const std::unordered_set<std::string_view>& names) {
        {
            std::lock_guard lock(m_mutex);
            std::erase_if(m_queue, [&](const Job& j) { return names.count(std::string_view(j.name)) == 0; });
            for (auto it = m_done.begin(); it != m_done.end();) {
                if (names.count(std::string_view(it->first)) != 0) {
                    ++it;
                    continue;
                }
                if (!it->second.image.empty()) m_discarded.push_back(std::move(it->second.image));
                it = m_done.erase(it);
            }
        }
        m_wake.notify_all();
    }

    // A picture read ahead and read well, any of them, without waiting.
    std::optional<std::pair<std::string, Decoded>> takeAnyDecoded() {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_done.begin(), m_done.end(), [](const auto& e) { return !e.second.image.empty(); });
        if (it == m_done.end()) return std::nullopt;
        std::pair<std::string, Decoded> out{it->first, std::move(it->second)};
        m_done.erase(it);
        return out;
    }

    // The picture read ahead under that name, waiting while it is being read. Nothing when it
    // was not asked for, or was still waiting its turn: the caller then reads it at once, and
    // the queued read is dropped.
    std::optional<Decoded> take(const std::string& name) {
        std::unique_lock lock(m_mutex);
        if (auto queued = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& j) { return j.name == name; });
            queued != m_queue.end()) {
            m_queue.erase(queued);
            return std::nullopt;
        }
        m_wake.wait(lock, [&] { return m_reading != name; });
        auto it = m_done.find(name);
        if (it == m_done.end()) return std::nullopt;
        Decoded d = std::move(it->second);
        m_done.erase(it);
        return d;
    }

    bool step() { return false; }  // the thread reads them

    void finish() {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_queue.empty() && m_reading.empty(); });
    }

    // Forgets every picture read or waiting; one being read is dropped when it is done.
    void clear() {
        std::unique_lock lock(m_mutex);
        m_queue.clear();
        m_wake.wait(lock, [&] { return m_reading.empty(); });
        for (auto& entry : m_done)
            if (!entry.second.image.empty()) m_discarded.push_back(std::move(entry.second.image));
        m_done.clear();
        m_wake.notify_all();
    }

private:
    struct Job {
        std::string name;
        std::string path;
    };

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty() || !m_discarded.empty(); });
            if (m_stopping) return;
            if (!m_discarded.empty()) {
                std::vector<Image> freed = std::move(m_discarded);
                m_discarded.clear();
                lock.unlock();
                freed.clear();
                lock.lock();
                continue;
            }
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_reading = job.name;
            lock.unlock();
            Decoded d;
            d.image = loadPng(job.path, &d.why);
            // Looked at here rather than by the frame that makes its texture.
            if (!d.image.empty()) d.alpha = PictureAlpha::of(d.image);
            lock.lock();
            m_done[job.name] = std::move(d);
            m_reading.clear();
            m_wake.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::string m_reading;  // the picture on the thread now, or empty
    std::unordered_map<std::string, Decoded> m_done;
    std::vector<Image> m_discarded;  // pictures for the thread to free
    bool m_stopping = false;
    std::thread m_worker;
};

#endif

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Texture::Texture(std::string name, const Image& image)
    : m_name(std::move(name)), m_width(image.width), m_height(image.height), m_gpu(upload(image)) {}

Texture::Texture(std::string name, const Image& image, const PictureAlpha& alpha)
    : m_name(std::move(name)), m_width(image.width), m_height(image.height), m_gpu(upload(image, &alpha)) {}

Texture::~Texture() = default;

void Texture::reload() {
    std::string why;
    Image image = loadPng(assetPath(m_name), &why);
    if (image.empty()) {
        log("Could not reload picture \"%s\": %s", m_name.c_str(), why.c_str());
        m_gpu = upload(Image::blank(std::max(1, m_width), std::max(1, m_height)));
        return;
    }
    m_width = image.width;
    m_height = image.height;
    m_gpu = upload(image);
}

TexturePtr TextureCache::addImage(const std::string& name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    if (TexturePtr held = findLive(name)) {  // dropped from the cache, still shown somewhere
        cache(name, held);
        return held;
    }
    // A picture that failed once is not read again until the cache is cleared: a damaged
    // file costs one attempt and one report, not one per screen.
    if (m_missing.count(name) != 0) return nullptr;
    std::string why = "no name";
    Image image;
    std::optional<PictureAlpha> alpha;  // found where the picture was read ahead
    if (!name.empty()) {
        ++m_decodes;
        if (auto made = m_madeAhead.find(name); made != m_madeAhead.end()) {
            ++m_decodedAhead;
            TexturePtr texture = std::move(made->second);
            m_madeAhead.erase(made);
            registerTexture(texture);
            cache(name, texture);
            return texture;
        }
        if (auto ahead = m_ahead ? m_ahead->take(name) : std::nullopt) {
            ++m_decodedAhead;
            image = std::move(ahead->image);
            why = std::move(ahead->why);
            alpha = ahead->alpha;
        } else {
            image = loadPng(assetPath(name), &why);
        }
    }
    if (image.empty()) {
        m_missing.insert(name);
        log("Could not load picture \"%s\": %s", name.c_str(), why.c_str());
        trace(TraceEvent{"missing", {}}.with("name", name));
        return nullptr;
    }
    auto texture = alpha ? std::make_shared<Texture>(name, image, *alpha) : std::make_shared<Texture>(name, image);
    registerTexture(texture);
    cache(name, texture);
    return texture;
}

void TextureCache::cache(const std::string& name, TexturePtr texture) {
    if (m_textures.emplace(name, texture).second) m_cachedTextures.emplace_back(texture);
}

TexturePtr TextureCache::findLive(const std::string& name) {
    if (name.empty()) return nullptr;
    for (auto& w : registry())
        if (auto t = w.lock(); t && t->name() == name) return t;
    return nullptr;
}

TexturePtr TextureCache::find(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
    // Names are looked at, not copied: the list and the textures outlive this call. The list
    // of a screen with its next ones is hundreds of names long, and this runs in the tap that
    // opens the screen.
    std::unordered_map<std::string_view, TexturePtr> live;
    live.reserve(registry().size());
    for (auto& w : registry())
        if (auto t = w.lock()) {
            const std::string_view name = t->name();
            live.emplace(name, std::move(t));
        }
    // Only the latest list is kept: the screen it was made for is the one a touch away now.
    std::unordered_set<std::string_view> wanted;
    wanted.reserve(names.size());
    for (const std::string& name : names) wanted.insert(name);
    if (m_ahead) m_ahead->keepOnly(wanted);
    // Textures made for the list before are let go of between frames, a few at a time.
    for (auto it = m_madeAhead.begin(); it != m_madeAhead.end();) {
        if (wanted.count(std::string_view(it->first)) != 0) {
            ++it;
            continue;
        }
        m_unwanted.push_back(std::move(it->second));
        it = m_madeAhead.erase(it);
    }
    std::vector<TexturePtr> held;
    std::vector<std::string> toRead;
    for (const std::string& name : names) {
        if (name.empty() || m_missing.count(name) != 0) continue;
        // Shown now, perhaps by the screen that is about to go: kept, so that it need not be
        // read again when the child comes back.
        if (auto it = m_textures.find(name); it != m_textures.end()) {
            held.push_back(it->second);
            continue;
        }
        if (auto it = live.find(std::string_view(name)); it != live.end()) {
            held.push_back(it->second);
            continue;
        }
        if (m_madeAhead.count(name) != 0) continue;
        toRead.push_back(name);
    }
    if (!toRead.empty()) {
        if (!m_ahead) m_ahead = std::make_unique<AheadDecoder>();
        m_ahead->addNew(toRead);
    }
    m_heldAhead = std::move(held);
}

bool TextureCache::stepDecodingAhead() { return m_ahead && m_ahead->step(); }

void TextureCache::finishDecodingAhead() {
    if (!m_ahead) return;
    m_ahead->finish();
    while (stepMakingAhead()) {}
}

bool TextureCache::stepMakingAhead() {
    // A step is bounded in pixels and in time: it runs in frames that also draw, and making a
    // texture (its upload, its opaque parts found) costs a software renderer about a
    // millisecond per quarter screen, several on a loaded machine.
    const auto start = std::chrono::steady_clock::now();
    const auto timeLeft = [&] { return std::chrono::steady_clock::now() - start < kMadeAheadTimePerStep; };
    bool worked = false;
    long pixels = 0;
    while (!m_unwanted.empty() && pixels < kMadeAheadPixelsPerStep && (!worked || timeLeft())) {
        const TexturePtr& last = m_unwanted.back();
        pixels += static_cast<long>(last->width()) * last->height();
        m_unwanted.pop_back();
        worked = true;
    }
    pixels = 0;
    // Without a backend a texture would stay without its picture when one comes.
    while (m_ahead && Director::instance().hasRenderer() && pixels < kMadeAheadPixelsPerStep &&
           (!worked || timeLeft())) {
        auto decoded = m_ahead->takeAnyDecoded();
        if (!decoded) break;
        Image& image = decoded->second.image;
        const std::optional<PictureAlpha>& alpha = decoded->second.alpha;
        pixels += static_cast<long>(image.width) * image.height;
        m_madeAhead.emplace(decoded->first, alpha ? std::make_shared<Texture>(decoded->first, image, *alpha)
                                                  : std::make_shared<Texture>(decoded->first, image));
        m_ahead->discard(std::move(image));
        worked = true;
    }
    return worked;
}

void TextureCache::removeUnusedTextures() {
    // Most purges find every texture still shown: that is seen without walking the map.
    const bool anyUnused = std::any_of(m_cachedTextures.begin(), m_cachedTextures.end(),
                                       [](const std::weak_ptr<Texture>& t) { return t.use_count() == 1; });
    if (!anyUnused) return;
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.use_count() == 1; });
    m_cachedTextures.clear();
    for (const auto& [name, texture] : m_textures) m_cachedTextures.emplace_back(texture);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_cachedTextures.clear();
    m_heldAhead.clear();
    m_madeAhead.clear();
    m_unwanted.clear();
    m_missing.clear();
    if (m_ahead) m_ahead->clear();
}

std::vector<std::shared_ptr<Texture>> TextureCache::liveTextures() {
    std::vector<std::shared_ptr<Texture>> out;
    for (auto& w : registry())
        if (auto t = w.lock()) out.push_back(std::move(t));
    return out;
}

void TextureCache::reloadAll() {
    // Textures made ahead belong to the lost context; their pictures are read again when asked for.
    m_madeAhead.clear();
    m_unwanted.clear();
    for (auto& t : liveTextures()) t->reload();
}

}  // namespace engine

#include "engine/texture.h"

#include <algorithm>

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

std::unique_ptr<GpuTexture> upload(const Image& image) {
    Director& d = Director::instance();
    if (!d.hasRenderer()) return nullptr;
    return d.renderer().createTexture(image);
}
}  // namespace

Texture::Texture(std::string name, Image image)
    : m_name(std::move(name)), m_width(image.width), m_height(image.height), m_gpu(upload(image)) {}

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
        m_textures.emplace(name, held);
        return held;
    }
    // A picture that failed once is not read again until the cache is cleared: a damaged
    // file costs one attempt and one report, not one per screen.
    if (m_missing.count(name) != 0) return nullptr;
    std::string why = "no name";
    if (!name.empty()) ++m_decodes;
    Image image = name.empty() ? Image{} : loadPng(assetPath(name), &why);
    if (image.empty()) {
        m_missing.insert(name);
        log("Could not load picture \"%s\": %s", name.c_str(), why.c_str());
        trace(TraceEvent{"missing", {}}.with("name", name));
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(name, std::move(image));
    registerTexture(texture);
    m_textures.emplace(name, texture);
    return texture;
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

void TextureCache::removeUnusedTextures() {
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_missing.clear();
}

std::vector<std::shared_ptr<Texture>> TextureCache::liveTextures() {
    std::vector<std::shared_ptr<Texture>> out;
    for (auto& w : registry())
        if (auto t = w.lock()) out.push_back(std::move(t));
    return out;
}

void TextureCache::reloadAll() {
    for (auto& t : liveTextures()) t->reload();
}

}  // namespace engine

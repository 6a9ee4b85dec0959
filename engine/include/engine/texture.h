// Pictures loaded from the asset folder, shared through the texture cache.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/renderer.h"

namespace engine {

// A picture on the graphics backend, with the file name it came from so it can be reloaded
// after the graphics context is lost.
class Texture {
public:
    Texture(std::string name, const Image& image);
    // The same, with what is known of the picture's alpha (found where it was read).
    Texture(std::string name, const Image& image, const PictureAlpha& alpha);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return m_name; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    // The backend's texture; null while no renderer is installed.
    const GpuTexture* gpu() const { return m_gpu.get(); }
    // Uploads the picture again from its file (after the graphics context was lost).
    void reload();

private:
    std::string m_name;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<GpuTexture> m_gpu;
};

using TexturePtr = std::shared_ptr<Texture>;

// Maps picture names to loaded textures. Sprites, menus, particles and frame animations hold
// their textures themselves, so removing a texture from the cache never takes a picture away
// from what shows it, and a picture still held anywhere is never decoded again: asked for
// after it left the cache, it comes back from its holder.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for a picture name: the cached one, else one still held elsewhere, else
    // loaded from the asset folder. A missing, unreadable or damaged picture gives null, with
    // one log line saying why and one "missing" trace event; the failure is remembered until
    // removeAllTextures().
    TexturePtr addImage(const std::string& name);
    // The cached texture of that name, or null.
    TexturePtr find(const std::string& name) const;
    // Starts reading these pictures on a background thread, so that a later addImage() of one
    // of them finds it decoded instead of reading its file while a frame waits. addImage()
    // returns, logs, traces and counts exactly what it would have without this; only when the
    // reading happens changes. Pictures known missing are skipped; pictures cached or shown
    // now are not read again but kept alive, so that a screen about to be replaced does not
    // take them along. What was read ahead or kept and not yet asked for is forgotten by the
    // next call, for any picture not in its list, and by removeAllTextures().
    void decodeAhead(const std::vector<std::string>& names);
    // Where the build has no threads (the browser), reads the next picture asked for ahead
    // whose file is at hand and returns true; the host calls it between frames. Does nothing
    // (false) where a thread reads them.
    bool stepDecodingAhead();
    // Makes the textures of a few pictures read ahead (uploads them to the backend), and lets
    // go of a few made for a list that is gone; returns whether there was any such work. The
    // director calls it after each frame, so that a screen built later finds its pictures
    // uploaded instead of uploading them while the tap that opens it waits. A texture made
    // ahead joins the cache, the live textures and the counts only when addImage() asks for
    // it, exactly as if it had been made then.
    bool stepMakingAhead();
    // Waits until every picture asked for ahead has been read and made into its texture, as a
    // player who stays a while on a screen gives it time to (for benchmarks and tests).
    void finishDecodingAhead();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    // Drops every texture from the cache (and forgets which pictures were missing).
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }
    // How many times a picture was read from its file so far.
    size_t decodeCount() const { return m_decodes; }
    // How many of those reads had already been done ahead when the picture was asked for.
    size_t decodedAheadCount() const { return m_decodedAhead; }
    // Re-uploads every live texture, cached or not (after the graphics context was lost).
    void reloadAll();

    // Every texture made from a file and still alive, cached or not.
    static std::vector<std::shared_ptr<Texture>> liveTextures();

private:
    class AheadDecoder;
    // A texture made from this picture file and still alive, cached or not.
    static TexturePtr findLive(const std::string& name);
    // Puts a texture in the cache under its name.
    void cache(const std::string& name, TexturePtr texture);
    std::unordered_map<std::string, TexturePtr> m_textures;
    // The cache's textures once more, side by side: whether any of them is held by nothing
    // else is seen in one pass over this list, which a purge on every touch makes often.
    std::vector<std::weak_ptr<Texture>> m_cachedTextures;
    std::unordered_set<std::string> m_missing;
    size_t m_decodes = 0;
    size_t m_decodedAhead = 0;
    std::unique_ptr<AheadDecoder> m_ahead;
    std::vector<TexturePtr> m_heldAhead;  // pictures of the latest list that were already loaded
    // Textures made ahead from the latest list, not asked for yet, and those of lists before.
    std::unordered_map<std::string, TexturePtr> m_madeAhead;
    std::vector<TexturePtr> m_unwanted;
    // How many pixels one step uploads, and lets go of, at most, and for how long it goes on
    // (one picture at least): a small part of a 60 Hz frame.
    static constexpr long kMadeAheadPixelsPerStep = 512L * 1024L;
    static constexpr std::chrono::microseconds kMadeAheadTimePerStep{2000};
};

}  // namespace engine

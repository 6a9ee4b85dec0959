/*
 * Keeps the tiles damaged by recent frames, newest first, so an older buffer can be brought up to
 * date.
 */
#include "engine/damage_history.h"

#include <algorithm>

namespace engine {

bool DamageHistory::covers(int age) const {
    // The frame about to be added counts too: two stored frames cover ages up to 3, within
    // kFrames.
    return age >= 1 && age <= std::min(static_cast<int>(m_frames.size()) + 1, kFrames);
}

void DamageHistory::add(std::vector<uint8_t>& tiles, int age) {
    if (m_frames.size() < static_cast<size_t>(kFrames)) m_frames.emplace_back();
    std::rotate(m_frames.rbegin(), m_frames.rbegin() + 1, m_frames.rend());
    // Stored before older tiles are merged in, so an entry never accumulates earlier frames'
    // damage.
    m_frames.front().assign(tiles.begin(), tiles.end());
    for (int older = 1; older < age && older < static_cast<int>(m_frames.size()); ++older) {
        const std::vector<uint8_t>& missed = m_frames[static_cast<size_t>(older)];
        const size_t n = std::min(missed.size(), tiles.size());
        for (size_t t = 0; t < n; ++t) tiles[t] |= missed[t];
    }
}

void DamageHistory::markNewestWhole() {
    if (!m_frames.empty()) std::fill(m_frames.front().begin(), m_frames.front().end(), uint8_t{1});
}

}  // namespace engine

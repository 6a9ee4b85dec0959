#include "soak.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "bridge/Callbacks.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/trace.h"
#include "engine/transition.h"
#include "engine/user_defaults.h"
#include "game_hooks.h"
#include "headless.h"
#include "host.h"
#include "navigation.h"
#include "options.h"
#include "script.h"
#include "shell/GameState.h"

namespace soak {
namespace fs = std::filesystem;

namespace {

// What a screen may hold beyond what it had when it was entered. While the child plays, effects
// come and go (a cut sheds one falling hair per strand per move, each alive for seconds), so
// only a runaway counts: four times the entry size and at least kBusyAllowance more. Once
// nothing has touched the game for kRestFrames every such effect is over, and more than twice
// the entry size and kRestAllowance more is a pile-up. The same holds for running actions.
constexpr size_t kBusyAllowance = 5000;
constexpr size_t kRestAllowance = 500;
constexpr long kRestFrames = 360;
// Live textures and render textures of the whole game at any time.
constexpr size_t kMaxLiveTextures = 1500;
constexpr size_t kMaxRenderTextures = 16;
// Events before the "start" figure of the resident memory is taken.
constexpr long kWarmUpEvents = 1000;
// How often (in events) the writable folder is checked even when nothing reported a write.
constexpr long kFolderCheckEvery = 500;
// The last log lines kept for a fault report.
constexpr size_t kKeptLogLines = 12;
// While some control of a screen is still untouched (or a control that showed new ones may
// show more), the child keeps to it and leaves the ways out alone: until it has found nothing
// new for kStaleEvents events, and for kExploreEvents events after coming in at most.
constexpr long kExploreEvents = 600;
constexpr long kStaleEvents = 40;
// How often a touch aims at an untouched control while some are left on the screen, and how
// often it aims otherwise (at what showed new controls before).
constexpr double kAimWhileNew = 0.85;
constexpr double kAim = 0.6;
// How often a child free to leave heads for the screen with the most left to touch.
constexpr double kHeadForNew = 0.5;
// How aimed touches weigh what is untouched on screen: a family of at most kFew members,
// a larger one, and the controls that may show new ones.
constexpr size_t kFew = 8;
constexpr int kFewWeight = 4;
constexpr int kUntriedWeight = 2;
// What a way to a screen not reached yet counts for, in untouched controls.
constexpr size_t kUnreachedWeight = 1000;
// Views of one screen remembered with the controls tried in them (beyond, they are forgotten).
constexpr size_t kMaxViews = 20000;

// A figure of /proc/self/status in KiB: "VmHWM" (peak resident memory) or "VmRSS" (now).
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}
long peakRssKiB() { return statusKiB("VmHWM"); }

// CPU time of the whole process (the GL driver's threads too), unlike wall time not
// stretched by other programs on a busy machine.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Census {
    size_t nodes = 0;
    size_t actions = 0;
};

void count(const engine::Node& node, Census& c) {
    ++c.nodes;
    c.actions += node.numberOfRunningActions();
    for (const auto& child : node.children()) count(*child, c);
}

// Nodes by kind ("Sprite hairSprite[3]" counts as "Sprite hairSprite"), to say what piled up.
void countKinds(const engine::Node& node, std::map<std::string, long>& kinds) {
    ++kinds[std::string(node.typeName()) + " " + node.name().substr(0, node.name().find('['))];
    for (const auto& child : node.children()) countKinds(*child, kinds);
}

std::string growth(const std::map<std::string, long>& before, const engine::Node& now) {
    std::map<std::string, long> after;
    countKinds(now, after);
    std::vector<std::pair<long, std::string>> grown;
    for (const auto& [kind, n] : after) {
        const auto b = before.find(kind);
        const long more = n - (b == before.end() ? 0 : b->second);
        if (more > 0) grown.emplace_back(more, kind);
    }
    std::sort(grown.rbegin(), grown.rend());
    std::string out;
    for (size_t i = 0; i < grown.size() && i < 5; ++i)
        out += (i ? ", " : "") + std::to_string(grown[i].first) + " more " + grown[i].second;
    return out.empty() ? "nothing new" : out;
}

bool visibleChain(const engine::Node* n) {
    for (; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

// The class of the screen a touch or key reaches now: the running scene's, or during a page
// turn the one it turns to.
std::string currentScreen() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return {};
    if (auto* t = dynamic_cast<engine::TransitionScene*>(scene)) return t->inScene() ? t->inScene()->className() : "";
    return scene->className();
}

std::string text(const engine::TraceEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.fields)
        if (k == key)
            if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

double number(const engine::TraceEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.fields) {
        if (k != key) continue;
        if (const auto* d = std::get_if<double>(&v)) return *d;
        if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    }
    return 0.0;
}

bool flag(const engine::TraceEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.fields)
        if (k == key)
            if (const auto* b = std::get_if<bool>(&v)) return *b;
    return false;
}

// A strict reading of the user-defaults file: every line "key<TAB>bool|float<TAB>value".
std::optional<std::string> userDefaultsProblem(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;  // nothing flushed yet
    if (!fs::is_regular_file(path, ec)) return "is not a regular file";
    std::string data;
    if (!engine::readFile(path, data)) return "cannot be read";
    if (!data.empty() && data.back() != '\n') return "does not end with a whole line";
    std::istringstream in(data);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t1 == 0 || t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos)
            return "line " + std::to_string(n) + " is not KEY<TAB>TYPE<TAB>VALUE";
        const std::string type = line.substr(t1 + 1, t2 - t1 - 1);
        const std::string value = line.substr(t2 + 1);
        if (type == "bool") {
            if (value != "true" && value != "false") return "line " + std::to_string(n) + " has a bad bool";
        } else if (type == "float") {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v))
                return "line " + std::to_string(n) + " has a bad float";
        } else {
            return "line " + std::to_string(n) + " has an unknown type";
        }
    }
    return std::nullopt;
}

// Whether a file the game wrote is whole: a PNG must decode.
std::optional<std::string> fileProblem(const std::string& path) {
    std::string data;
    if (!engine::readFile(path, data)) return "cannot be read back";
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        const engine::Image image = engine::decodePng(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        if (image.empty()) return "is not a whole PNG (" + std::to_string(data.size()) + " bytes)";
    }
    return std::nullopt;
}

bool looksTemporary(const std::string& name) {
    return name.find(".tmp") != std::string::npos || (!name.empty() && name.front() == '.');
}

// A coordinate as script text. Ordinary ones to a tenth; far, tiny and negative-zero ones
// exactly, so that the script replays the very value the soak chose.
std::string fmt(float v) {
    char buf[48];
    const float a = std::fabs(v);
    const bool ordinary = a < 1e6f && (a >= 0.05f || (v == 0.0f && !std::signbit(v)));
    std::snprintf(buf, sizeof buf, ordinary ? "%.1f" : "%.17g", static_cast<double>(v));
    return buf;
}

// Text that the script reads back as exactly this ScaleMyView argument.
std::string scaleText(const std::string& t) {
    bool plain = !t.empty() && t.front() != '"';
    for (char c : t)
        if (c == '#' || static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) plain = false;
    if (plain) return t;
    std::string out = "\"";
    for (unsigned char c : t) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7e || c == '#') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Target {
    std::string name;
    engine::Rect box;  // where the player sees it, in design units
    bool button = false;
};

// "hairSprite[12]" belongs to the family "hairSprite"; a name without an index is its own.
std::string_view familyOf(std::string_view name) { return name.substr(0, name.find('[')); }

// A control takes touches: a menu item only while it and its menu are enabled.
bool live(const engine::Node& n) {
    if (!visibleChain(&n)) return false;
    const auto* item = dynamic_cast<const engine::MenuItem*>(&n);
    if (!item) return true;
    const auto* menu = dynamic_cast<const engine::Menu*>(n.parent());
    return item->isEnabled() && (!menu || menu->isEnabled());
}

// Far coordinates, one axis at a time: huge finite values both ways, past the range of a
// 32-bit int, the float limits, denormals and -0.
constexpr float kFarValues[] = {
    1e4f,    -1e4f,    1e7f,    -1e7f,    3e9f,   -3e9f,   2147483648.0f, -2147483904.0f, 1e38f, -1e38f,
    FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, 1e-40f, -1e-40f, FLT_TRUE_MIN,  -FLT_TRUE_MIN,  -0.0f, 16777217.0f,
};

}  // namespace

// --- Summary --------------------------------------------------------------------------------

nlohmann::json Summary::toJson() const {
    nlohmann::json j;
    j["seed"] = seed;
    j["events"] = events;
    j["commands"] = commands;
    j["frames"] = frames;
    j["visits"] = visits;
    j["touched"] = touched;
    j["seen"] = seen;
    j["known"] = known;
    j["peakNodes"] = peakNodes;
    j["unbuilt"] = unbuilt;
    j["rssStartKiB"] = rssStartKiB;
    j["rssStartEvent"] = rssStartEvent;
    j["rssSamplesKiB"] = rssSamplesKiB;
    j["rssEndKiB"] = rssEndKiB;
    j["slowestFrameMs"] = slowestFrameMs;
    j["slowestFrameEvent"] = slowestFrameEvent;
    j["slowestFrameCpuMs"] = slowestFrameCpuMs;
    j["slowestFrameCpuEvent"] = slowestFrameCpuEvent;
    j["slowestFrameCpuScreen"] = slowestFrameCpuScreen;
    j["seconds"] = seconds;
    if (fault) j["fault"] = {{"key", fault->key}, {"message", fault->message}, {"event", fault->event}};
    j["faultCounts"] = faultCounts;
    return j;
}

Summary Summary::fromJson(const nlohmann::json& j) {
    Summary s;
    s.seed = j.value("seed", uint64_t{0});
    s.events = j.value("events", 0L);
    s.commands = j.value("commands", 0L);
    s.frames = j.value("frames", uint64_t{0});
    s.visits = j.value("visits", s.visits);
    s.touched = j.value("touched", s.touched);
    s.seen = j.value("seen", s.seen);
    s.known = j.value("known", s.known);
    s.peakNodes = j.value("peakNodes", s.peakNodes);
    s.unbuilt = j.value("unbuilt", s.unbuilt);
    s.rssStartKiB = j.value("rssStartKiB", 0L);
    s.rssStartEvent = j.value("rssStartEvent", 0L);
    s.rssSamplesKiB = j.value("rssSamplesKiB", s.rssSamplesKiB);
    s.rssEndKiB = j.value("rssEndKiB", 0L);
    s.slowestFrameMs = j.value("slowestFrameMs", 0.0);
    s.slowestFrameEvent = j.value("slowestFrameEvent", 0L);
    s.slowestFrameCpuMs = j.value("slowestFrameCpuMs", 0.0);
    s.slowestFrameCpuEvent = j.value("slowestFrameCpuEvent", 0L);
    s.slowestFrameCpuScreen = j.value("slowestFrameCpuScreen", "");
    s.seconds = j.value("seconds", 0.0);
    s.faultCounts = j.value("faultCounts", s.faultCounts);
    if (j.contains("fault")) {
        const auto& f = j["fault"];
        s.fault = Fault{f.value("key", ""), f.value("message", ""), f.value("event", 0L)};
    }
    return s;
}

void Summary::merge(const Summary& o) {
    events += o.events;
    commands += o.commands;
    frames += o.frames;
    for (const auto& [k, v] : o.visits) visits[k] += v;
    for (const auto& [k, v] : o.touched) touched[k].insert(v.begin(), v.end());
    for (const auto& [k, v] : o.seen) seen[k].insert(v.begin(), v.end());
    for (const auto& [k, v] : o.known) known[k].insert(v.begin(), v.end());
    for (const auto& [k, v] : o.peakNodes) peakNodes[k] = std::max(peakNodes[k], v);
    unbuilt.insert(o.unbuilt.begin(), o.unbuilt.end());
    rssStartKiB = std::max(rssStartKiB, o.rssStartKiB);
    rssStartEvent = std::max(rssStartEvent, o.rssStartEvent);
    // Resident memory of several workers at the same tenth of their runs: the largest.
    for (size_t i = 0; i < o.rssSamplesKiB.size(); ++i) {
        if (i < rssSamplesKiB.size())
            rssSamplesKiB[i] = std::max(rssSamplesKiB[i], o.rssSamplesKiB[i]);
        else
            rssSamplesKiB.push_back(o.rssSamplesKiB[i]);
    }
    rssEndKiB = std::max(rssEndKiB, o.rssEndKiB);
    if (o.slowestFrameMs > slowestFrameMs) {
        slowestFrameMs = o.slowestFrameMs;
        slowestFrameEvent = o.slowestFrameEvent;
    }
    if (o.slowestFrameCpuMs > slowestFrameCpuMs) {
        slowestFrameCpuMs = o.slowestFrameCpuMs;
        slowestFrameCpuEvent = o.slowestFrameCpuEvent;
        slowestFrameCpuScreen = o.slowestFrameCpuScreen;
    }
    seconds = std::max(seconds, o.seconds);
    if (!fault && o.fault) fault = o.fault;
    for (const auto& [key, n] : o.faultCounts) faultCounts[key] += n;
}

std::string describe(const Summary& s) {
    std::ostringstream out;
    char buf[256];
    std::snprintf(buf, sizeof buf, "soak: %ld events, %ld commands, %llu frames in %.1f s\n", s.events, s.commands,
                  static_cast<unsigned long long>(s.frames), s.seconds);
    out << buf;
    size_t reached = 0;
    for (std::string_view screen : screenClasses())
        if (s.visits.count(std::string(screen))) ++reached;
    out << "screens reached: " << reached << " of " << screenClasses().size() << "\n";
    size_t shownTotal = 0, touchedTotal = 0;
    for (std::string_view screenName : screenClasses()) {
        const std::string screen(screenName);
        const auto v = s.visits.find(screen);
        if (v == s.visits.end()) {
            out << "  " << screen << ": not reached\n";
            continue;
        }
        const std::set<std::string> none;
        const auto of = [&none, &screen ](const std::map<std::string, std::set<std::string>>& m) -> const auto& {
            const auto it = m.find(screen);
            return it == m.end() ? none : it->second;
        };
        const std::set<std::string>& touched = of(s.touched);
        const std::set<std::string>& seen = of(s.seen);
        const std::set<std::string>& known = of(s.known);
        const auto peak = s.peakNodes.find(screen);
        std::vector<std::string> hit, missed, hidden;
        for (const std::string& name : seen) (touched.count(name) ? hit : missed).push_back(name);
        for (const std::string& name : known)
            if (!seen.count(name)) hidden.push_back(name);
        shownTotal += seen.size();
        touchedTotal += hit.size();
        std::snprintf(buf, sizeof buf,
                      "  %-20s %7ld visits, %3zu of %3zu controls shown touched, %3zu never on screen, at most %zu "
                      "nodes\n",
                      screen.c_str(), v->second, hit.size(), seen.size(), hidden.size(),
                      peak == s.peakNodes.end() ? size_t{0} : peak->second);
        out << buf;
        // Members of an array ("hairSprite[12]") are listed as one family with its share.
        const auto families = [&](const std::vector<std::string>& names, const std::set<std::string>& among) {
            std::map<std::string, std::pair<size_t, size_t>> counts;  // family -> in names, in `among`
            for (const std::string& name : among) ++counts[name.substr(0, name.find('['))].second;
            for (const std::string& name : names) ++counts[name.substr(0, name.find('['))].first;
            std::string text;
            for (const auto& [family, n] : counts) {
                if (n.first == 0) continue;
                text += " " + family;
                if (n.second > 1) text += "[" + std::to_string(n.first) + "/" + std::to_string(n.second) + "]";
            }
            return text;
        };
        const auto line = [&out](const char* label, const std::string& text) {
            // Wrapped at about 110 columns, under its label.
            std::string row = std::string("      ") + label;
            std::istringstream words(text);
            for (std::string w; words >> w;) {
                if (row.size() + 1 + w.size() > 110 && row.size() > 20) {
                    out << row << "\n";
                    row = "        ";
                }
                row += " " + w;
            }
            out << row << "\n";
        };
        if (!hit.empty()) line("touched:", families(hit, seen));
        if (!missed.empty()) line("NOT touched:", families(missed, seen));
        if (!hidden.empty()) line("never on screen:", families(hidden, known));
    }
    std::snprintf(buf, sizeof buf, "controls: %zu of %zu shown on the screens reached touched%s\n", touchedTotal,
                  shownTotal, touchedTotal == shownTotal ? " (all)" : "");
    out << buf;
    for (const std::string& u : s.unbuilt) out << "  not built yet (allowed): " << u << "\n";
    long faults = 0;
    for (const auto& [key, n] : s.faultCounts) faults += n;
    if (s.fault && s.faultCounts.empty()) faults = 1;
    out << "faults: " << faults << "\n";
    for (const auto& [key, n] : s.faultCounts) out << "  " << n << " x " << key << "\n";
    if (s.fault) out << "  first, at event " << s.fault->event << ": " << s.fault->message << "\n";
    // A run stopped early may end before its warm-up, and then has no early figure to give.
    if (s.rssStartEvent > 0)
        std::snprintf(buf, sizeof buf, "peak RSS: %.1f MiB after %ld events, %.1f MiB at the end\n",
                      s.rssStartKiB / 1024.0, s.rssStartEvent, s.rssEndKiB / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "peak RSS: %.1f MiB at the end (stopped before the warm-up)\n",
                      s.rssEndKiB / 1024.0);
    out << buf;
    if (!s.rssSamplesKiB.empty()) {
        out << "RSS at each tenth of the run (MiB):";
        for (long kib : s.rssSamplesKiB) {
            std::snprintf(buf, sizeof buf, " %.0f", kib / 1024.0);
            out << buf;
        }
        out << "\n";
    }
    std::snprintf(buf, sizeof buf, "slowest frame: %.1f ms wall (event %ld); by CPU %.1f ms (event %ld, %s)\n",
                  s.slowestFrameMs, s.slowestFrameEvent, s.slowestFrameCpuMs, s.slowestFrameCpuEvent,
                  s.slowestFrameCpuScreen.c_str());
    out << buf;
    return out.str();
}

// --- The player -----------------------------------------------------------------------------

class Player : public engine::TraceSink {
public:
    explicit Player(Settings settings) : m_settings(std::move(settings)), m_rng(m_settings.seed) {
        m_summary.seed = m_settings.seed;
    }

    std::function<void(long, const std::string&)> onLines;

    bool start();
    void runRandom();
    void runScript(const std::string& text);
    void stop();
    Summary& summary() { return m_summary; }

    void onEvent(const engine::TraceEvent& e) override;

private:
    // --- running ---
    bool play(const std::string& lines);
    bool execute(const player::Command& c);
    void frame(bool draw);
    void fail(std::string key, std::string message);
    bool failed() const { return m_summary.fault.has_value(); }

    // --- checks ---
    void afterCommand();
    void afterFrame();
    void afterEvent();
    void checkScreen();
    void noteScreen(engine::Scene& scene, const Census& now);
    void checkState();
    void checkCarry();
    void checkFolders();
    void checkDefaultsFile();

    // --- the random child ---
    std::string nextEvent();
    std::vector<Target> targets();
    const Target* pick(const std::vector<Target>& ts, bool buttonsOnly);
    const Target* towardsRareScreen(const std::vector<Target>& ts);
    const Target* towardsNewControls(const std::vector<Target>& ts);
    size_t untouchedOn(const std::string& screen);
    const Target* aimed(const std::vector<Target>& ts);
    void noteOpener();
    float farValue();
    engine::Vec2 inside(const engine::Rect& r);
    engine::Vec2 near(const engine::Rect& r);
    engine::Vec2 anywhere();
    engine::Vec2 wild();
    engine::Vec2 startPoint(const std::vector<Target>& ts, std::string* touchedName);
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    bool chance(double p) { return unit() < p; }
    std::string scaleArgument();

    Settings m_settings;
    std::mt19937_64 m_rng;
    Summary m_summary;
    std::unique_ptr<player::Host> m_host;
    std::unique_ptr<player::HeadlessSession> m_session;
    std::string m_dataDir, m_galleryDir, m_outDir;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_begin;

    long m_event = 0;
    player::CommandKind m_command = player::CommandKind::Frames;
    std::deque<std::string> m_logs;
    bool m_defaultsTouched = false;
    std::vector<std::string> m_written;  // files reported written since the last check

    engine::Scene* m_screenScene = nullptr;  // the screen scene seen at the last frame
    std::string m_screen;
    Census m_entry;
    std::map<std::string, long> m_entryKinds;
    bool m_bathEntered = false;
    long m_quietFrames = 0;    // frames played since the last command that was not `frames`
    long m_undrawnFrames = 0;  // frames stepped without drawing since the last one drawn

    // Stay on a screen for a while: no buttons that were seen to leave it, no back key.
    long m_stayUntil = 0;
    long m_visitEvent = 0;         // the event the screen was entered in
    long m_newEvent = 0;           // the last event that entered, touched or showed something new here
    bool m_holding = false;        // staying now: for a long stay, or while something here is new
    bool m_untouchedHere = false;  // some control on the screen now is untouched
    std::map<std::string, std::set<std::string>> m_leaves;  // screen -> targets that moved away
    std::string m_lastTarget;
    std::string m_lastTouched;  // the control the event's touch began on, if any
    // What the child aims at: what it has not touched yet on this screen, and once all it sees
    // is touched, what showed new controls before (a category button, a page arrow).
    // screen -> control -> how many new controls it showed when last touched
    std::map<std::string, std::map<std::string, size_t>> m_openers;
    // What the screen shows now, as a hash of the controls on it; per screen and such a view,
    // the controls that showed others before and have been touched in it since. One not yet
    // touched in the view now may show something new (the next page of whatever is open).
    uint64_t m_view = 0;
    std::map<std::string, std::map<uint64_t, std::set<std::string>>> m_tried;
    bool m_untriedHere = false;                  // such a control is on the screen now
    std::string m_openerScreen, m_openerTarget;  // the last event's screen and touch
    uint64_t m_openerView = 0;                   // and the view it was made in
    size_t m_openerSeen = 0;                     // controls seen there before it
    std::string m_eventScreen;                   // the screen the event began on
    std::vector<const Move*> m_moves;            // the moves the event asked for (null: to a screen not built yet)
    std::string m_lastDestination;               // where the event's last move went
    // screen -> target -> the screen it led to: how the child finds its way to rare screens.
    std::map<std::string, std::map<std::string, std::string>> m_routes;
    int32_t m_maintainBefore = 0;
    bool m_sceneRequested = false;
};

bool Player::start() {
    m_begin = std::chrono::steady_clock::now();
    engine::setLogToStderr(false);
    std::error_code ec;
    const fs::path work = fs::absolute(m_settings.workDir, ec);
    m_dataDir = (work / "data").string();
    m_galleryDir = (work / "gallery").string();
    m_outDir = (work / "out").string();
    fs::remove_all(m_dataDir, ec);
    fs::remove_all(m_galleryDir, ec);
    fs::create_directories(m_dataDir, ec);
    fs::create_directories(m_galleryDir, ec);

    player::Options options;
    options.headless = true;
    options.assetDir = m_settings.assetDir.empty() ? player::builtAssetDir() : m_settings.assetDir;
    options.outDir = m_outDir;
    options.dataDir = m_dataDir;
    options.galleryDir = m_galleryDir;
    m_host = std::make_unique<player::Host>();
    engine::WindowSettings window;
    window.width = 1024;  // the headless runner's window, so that its replay is the same run
    window.height = 768;
    window.resizable = false;
    window.hidden = true;
    window.vsync = false;
    if (!m_host->install(options, true, nullptr) || !m_host->openWindow(window)) {
        fail("host", "cannot start the headless host: " + m_host->error());
        return false;
    }
    m_started = true;
    engine::setTraceSink(this);
    m_session = std::make_unique<player::HeadlessSession>(*m_host, player::gameHooks());
    m_session->start();
    afterCommand();
    return !failed();
}

void Player::stop() {
    if (!m_started) return;
    m_started = false;
    engine::setTraceSink(nullptr);
    m_session.reset();
    m_host->shutdown();
    m_host.reset();
    m_summary.rssEndKiB = peakRssKiB();
    m_summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count();
}

void Player::fail(std::string key, std::string message) {
    if (failed()) return;
    std::string full = "seed " + std::to_string(m_settings.seed) + ", event " + std::to_string(m_event) + ", screen " +
                       (m_screen.empty() ? "(none)" : m_screen) + ": " + message;
    if (!m_logs.empty()) {
        full += "\n    last log lines:";
        for (const std::string& l : m_logs) full += "\n      " + l;
    }
    m_summary.fault = Fault{std::move(key), std::move(full), m_event};
}

void Player::onEvent(const engine::TraceEvent& e) {
    if (e.kind == "log") {
        const std::string line = text(e, "text");
        m_logs.push_back(line.substr(0, 200));
        if (m_logs.size() > kKeptLogLines) m_logs.pop_front();
        const std::string marker = " is not part of the game yet";
        if (const size_t at = line.find(marker); at != std::string::npos) {
            const std::string target = line.substr(0, at);
            const std::string from = currentScreen();
            if (!isTarget(from, target))
                fail("navigation " + from + "->" + target,
                     "asked for " + target + " (not built yet) from " + from + ", which is no move of the table");
            else
                m_summary.unbuilt.insert(from + " -> " + target);
            m_sceneRequested = true;
            // The move ran its steps before the switch (a salon's DressupAction raises
            // Level_Maintain) but not those after it, so what it leaves in the flag is open.
            m_moves.push_back(nullptr);
        }
    } else if (e.kind == "missing") {
        fail("missing " + text(e, "name"), "the picture or sound \"" + text(e, "name") + "\" is missing");
    } else if (e.kind == "scene") {
        const std::string op = text(e, "op");
        const std::string to = text(e, "scene");
        const std::string from = currentScreen();
        if (op == "run") {
            if (!from.empty() || to != "SplashActivity") fail("navigation start->" + to, "the game started with " + to);
            return;
        }
        m_sceneRequested = true;
        const bool byBack = m_command == player::CommandKind::Back;
        const bool byTouch = m_command == player::CommandKind::Down || m_command == player::CommandKind::Up ||
                             m_command == player::CommandKind::Move || m_command == player::CommandKind::Tap ||
                             m_command == player::CommandKind::Drag || m_command == player::CommandKind::Cancel;
        const std::string how = text(e, "transition");
        const Move* move = findMove(from, to, byBack);
        if (!byBack && !byTouch) {
            fail("navigation " + from + "->" + to, "moved from " + from + " to " + to + " with no touch or back key");
        } else if (!move) {
            fail("navigation " + from + "->" + to, "moved from " + from + " to " + to + " by " +
                                                       (byBack ? "the back key" : "a touch") +
                                                       ": no such move in the table");
        } else if (move->how == Switch::PageTurn &&
                   (how != "pageTurn" || !flag(e, "backwards") || std::fabs(number(e, "duration") - 0.5) > 1e-6)) {
            fail("navigation " + from + "->" + to,
                 "moved from " + from + " to " + to + " with '" + how + "', not the 0.5 s backwards page turn");
        } else if (move->how == Switch::Plain && how != "none") {
            fail("navigation " + from + "->" + to,
                 "moved from " + from + " to " + to + " with '" + how + "', not at once");
        }
        m_moves.push_back(move);
        m_lastDestination = to;
    } else if (e.kind == "defaults") {
        m_defaultsTouched = true;
    } else if (e.kind == "file") {
        const std::string path = text(e, "path");
        if (flag(e, "ok")) m_written.push_back(path);
    }
}

// --- Running --------------------------------------------------------------------------------

bool Player::play(const std::string& lines) {
    const player::ParseResult parsed = player::parseScript(lines);
    if (parsed.error) {
        fail("script", "the soak wrote a line the script cannot read: " + parsed.error->message);
        return false;
    }
    ++m_event;
    ++m_summary.events;
    if (onLines) onLines(m_event, lines);
    m_sceneRequested = false;
    m_eventScreen = m_screen;
    m_moves.clear();
    m_lastDestination.clear();
    m_maintainBefore = Level_Maintain;
    for (const player::Command& c : parsed.script->commands) {
        if (!execute(c)) return false;
    }
    afterEvent();
    const long played = m_summary.events;
    if (m_settings.events >= 10 && played % (m_settings.events / 10) == 0)
        m_summary.rssSamplesKiB.push_back(statusKiB("VmRSS"));
    if (played == std::min(kWarmUpEvents, std::max(1L, m_settings.events / 10))) {
        m_summary.rssStartKiB = peakRssKiB();
        m_summary.rssStartEvent = played;
    }
    return !failed();
}

bool Player::execute(const player::Command& c) {
    ++m_summary.commands;
    m_command = c.kind;
    if (c.kind == player::CommandKind::Frames) {
        // Nothing reads the window's pixels, so only every few frames is drawn (the drawing
        // code is still played through, and the game's logic is the same either way).
        for (long i = 0; i < c.count && !failed(); ++i) frame(++m_undrawnFrames >= m_settings.drawEvery);
        m_command = player::CommandKind::Frames;
        return !failed();
    }
    if (c.kind == player::CommandKind::Quit) return true;
    m_quietFrames = 0;
    player::Script one;
    one.commands.push_back(c);
    if (m_session->run(one) != 0) fail("runner", m_session->error());
    if (c.kind == player::CommandKind::Drag) m_summary.frames += static_cast<uint64_t>(c.count) + 1;
    m_command = player::CommandKind::Frames;
    afterCommand();
    return !failed();
}

void Player::frame(bool draw) {
    if (draw) m_undrawnFrames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = processCpuMs();
    // In the background (the director stopped) no effect moves on: those frames are not quiet ones.
    if (engine::Director::instance().isAnimating()) ++m_quietFrames;
    m_session->step(draw);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = processCpuMs() - cpu0;
    ++m_summary.frames;
    if (ms > m_summary.slowestFrameMs) {
        m_summary.slowestFrameMs = ms;
        m_summary.slowestFrameEvent = m_event;
    }
    if (cpu > m_summary.slowestFrameCpuMs) {
        m_summary.slowestFrameCpuMs = cpu;
        m_summary.slowestFrameCpuEvent = m_event;
        m_summary.slowestFrameCpuScreen = "seed " + std::to_string(m_settings.seed) + ", " + currentScreen();
    }
    afterFrame();
}

void Player::runRandom() {
    const auto deadline = m_begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(m_settings.seconds));
    while (m_summary.events < m_settings.events && !failed()) {
        if (m_settings.seconds > 0 && m_summary.events % 100 == 0 && std::chrono::steady_clock::now() > deadline) break;
        if (!play(nextEvent())) break;
    }
}

void Player::runScript(const std::string& text) {
    // Split at the "# event N" markers the soak writes; without any, every line is an event.
    std::vector<std::string> events;
    const bool marked = text.find("# event ") != std::string::npos;
    std::istringstream in(text);
    std::string current;
    bool inEvent = false;  // lines before the first marker are the file's own comments
    for (std::string line; std::getline(in, line);) {
        if (marked) {
            if (line.rfind("# event ", 0) == 0) {
                if (inEvent) events.push_back(current);
                current.clear();
                inEvent = true;
            }
            if (inEvent) current += line + "\n";
        } else {
            events.push_back(line + "\n");
        }
    }
    if (inEvent) events.push_back(current);
    m_settings.events = static_cast<long>(events.size());
    for (const std::string& e : events) {
        // Keep the numbers of the run the script came from.
        if (marked) m_event = std::atol(e.c_str() + std::string_view("# event ").size()) - 1;
        if (!play(e)) break;
    }
}

// --- Checks ---------------------------------------------------------------------------------

// After every command and every frame (a drag's own frames are checked when it ends).
void Player::afterCommand() {
    if (failed()) return;
    checkScreen();
    engine::Scene* scene = engine::Director::instance().runningScene();
    // The view squeeze keeps every screen between the smallest and the largest view scale.
    if (scene && !(scene->scaleY() >= quimbletoft::kMinViewScale && scene->scaleY() <= quimbletoft::kMaxViewScale))
        fail("scale", "the screen's y scale is " + std::to_string(scene->scaleY()));
}

void Player::afterFrame() { afterCommand(); }

void Player::checkScreen() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->isTransition()) return;
    const std::string cls = scene->className();
    const auto screens = screenClasses();
    if (std::find(screens.begin(), screens.end(), cls) == screens.end()) {
        fail("screen " + cls, "the running scene is \"" + cls + "\", none of the nine screens");
        return;
    }
    Census now;
    count(*scene, now);
    noteScreen(*scene, now);
    size_t& peak = m_summary.peakNodes[cls];
    peak = std::max(peak, now.nodes);
    const bool resting = m_quietFrames >= kRestFrames;
    const auto limit = [resting](size_t entry) {
        return resting ? std::max(entry * 2, entry + kRestAllowance) : std::max(entry * 4, entry + kBusyAllowance);
    };
    const std::string when = resting ? " after " + std::to_string(m_quietFrames) + " frames without input" : "";
    if (now.nodes > limit(m_entry.nodes))
        fail("nodes " + cls, cls + " has " + std::to_string(now.nodes) + " nodes" + when + ", " +
                                 std::to_string(m_entry.nodes) +
                                 " when it was entered: " + growth(m_entryKinds, *scene));
    else if (now.actions > limit(m_entry.actions))
        fail("actions " + cls, cls + " runs " + std::to_string(now.actions) + " actions" + when + ", " +
                                   std::to_string(m_entry.actions) + " when it was entered");
}

void Player::noteScreen(engine::Scene& scene, const Census& now) {
    if (&scene == m_screenScene) return;
    m_screenScene = &scene;
    m_screen = scene.className();
    m_entry = now;
    m_entryKinds.clear();
    countKinds(scene, m_entryKinds);
    ++m_summary.visits[m_screen];
    if (m_screen == "Level3_Dog_Bath" || m_screen == "Level4_Cat_Bath") m_bathEntered = true;
    // Now and then the child stays on a screen a long time, so that whatever piles up shows:
    // on a screen where it has touched all it saw before (until then its time goes to what
    // is new there).
    const bool explored = m_summary.visits[m_screen] > 1 && untouchedOn(m_screen) == 0;
    m_stayUntil = chance(0.08) && explored ? m_event + range(200, 1500) : 0;
    m_visitEvent = m_event;
    m_newEvent = m_event;
}

void Player::checkCarry() {
    // One move in the event: the carried-hairdo flag is what the move leaves in it.
    if (m_moves.size() != 1 || !m_moves.front()) return;
    const Move& m = *m_moves.front();
    const int32_t expected = m.carry == Carry::Set ? 1 : m.carry == Carry::Cleared ? 0 : m_maintainBefore;
    if (Level_Maintain != expected)
        fail("state Level_Maintain " + std::string(m.from) + "->" + std::string(m.to),
             "Level_Maintain is " + std::to_string(Level_Maintain) + " after " + std::string(m.from) + " -> " +
                 std::string(m.to) + " (" + std::string(m.trigger) + "), not " + std::to_string(expected));
}

void Player::checkState() {
    auto within = [&](const char* name, long v, long lo, long hi) {
        if (v < lo || v > hi)
            fail(std::string("state ") + name, std::string(name) + " is " + std::to_string(v) + ", outside " +
                                                   std::to_string(lo) + ".." + std::to_string(hi));
    };
    within("sound_On_Off", sound_On_Off, 0, 1);
    within("Level_Maintain", Level_Maintain, 0, 1);
    within("cat_dressup_background", cat_dressup_background, 1, 20);
    within("cat_dressup_dress", cat_dressup_dress, 0, 20);
    within("cat_dressup_sunglass", cat_dressup_sunglass, 0, 19);
    within("cat_dressup_toy", cat_dressup_toy, 0, 19);
    within("cat_dressup_scaf", cat_dressup_scaf, 0, 19);
    within("cat_dressup_hat", cat_dressup_hat, 0, 19);
    within("cat_dressup_shoes", cat_dressup_shoes, 0, 0);
    within("deviceCheck", deviceCheck, 0, 0);
    for (int i = 0; i < kHairStrandCount && !failed(); ++i) {
        within("Character_HairStyle", Character_HairStyle[i], 0, 1);
        within("Character_HairColor", Character_HairColor[i], 0, 18);
        const float scales[2] = {Character_HairScaleX[i], Character_HairScaleY[i]};
        for (float s : scales) {
            // Until the first bath resets them the scales hold their load value 0.
            const bool ok = std::isfinite(s) && (s > 0.0f || (!m_bathEntered && s == 0.0f));
            if (!ok) fail("state hair scale", "strand " + std::to_string(i) + " has the scale " + std::to_string(s));
        }
        if (!std::isfinite(Character_HairRotate[i]))
            fail("state hair rotation", "strand " + std::to_string(i) + " has no finite rotation");
    }
    if (!std::isfinite(ScalePixels)) fail("state ScalePixels", "ScalePixels is not a number");
    const auto& values = engine::UserDefaults::instance().values();
    if (auto it = values.find("Scale_Ratio"); it != values.end()) {
        const float* ratio = std::get_if<float>(&it->second);
        if (!ratio || !(*ratio >= quimbletoft::kMinViewScale && *ratio <= quimbletoft::kMaxViewScale))
            fail("state Scale_Ratio",
                 "the user default Scale_Ratio is " + (ratio ? std::to_string(*ratio) : std::string("not a float")));
    }
}

void Player::checkDefaultsFile() {
    const std::string path = engine::writablePath() + engine::UserDefaults::kFileName;
    if (auto problem = userDefaultsProblem(path))
        fail("defaults file", std::string(engine::UserDefaults::kFileName) + " " + *problem);
}

void Player::checkFolders() {
    std::error_code ec;
    for (const std::string& folder : {m_dataDir, m_galleryDir}) {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (looksTemporary(name))
                fail("file temporary", "a temporary file is left behind: " + entry.path().string());
        }
    }
}

void Player::afterEvent() {
    if (failed()) return;
    checkState();
    checkCarry();
    if (m_defaultsTouched || m_event % kFolderCheckEvery == 0) checkDefaultsFile();
    m_defaultsTouched = false;
    for (const std::string& path : m_written) {
        // A gallery copy is named relative to the gallery; the game's own files to its folder.
        const std::string inGallery = m_galleryDir + "/" + path;
        std::error_code ec;
        const std::string full = fs::exists(inGallery, ec) ? inGallery : engine::writablePath() + path;
        if (auto problem = fileProblem(full)) fail("file " + path, "the written file " + path + " " + *problem);
        // The gallery stands for the user's pictures: checked, then cleared so a long run stays small.
        if (full == inGallery) fs::remove(inGallery, ec);
    }
    if (!m_written.empty() || m_event % kFolderCheckEvery == 0) checkFolders();
    m_written.clear();
    const size_t textures = engine::TextureCache::liveTextures().size();
    if (textures > kMaxLiveTextures) fail("textures", std::to_string(textures) + " textures are alive");
    const size_t renderTextures = engine::RenderTexture::liveRenderTextures().size();
    if (renderTextures > kMaxRenderTextures)
        fail("render textures", std::to_string(renderTextures) + " render textures are alive");
    if (m_sceneRequested && !m_lastTarget.empty()) {
        m_leaves[m_eventScreen].insert(m_lastTarget);
        if (!m_lastDestination.empty()) m_routes[m_eventScreen][m_lastTarget] = m_lastDestination;
    }
}

// --- The random child -----------------------------------------------------------------------

std::vector<Target> Player::targets() {
    std::vector<Target> out;
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->isTransition()) return out;
    const engine::Rect screen{-60, -60, 1024 + 120, 768 + 120};
    const auto& leaves = m_leaves[m_screen];
    const auto& touched = m_summary.touched[m_screen];
    bool untouched = false;  // a control here not touched yet, other than a way out
    auto& seen = m_summary.seen[m_screen];
    auto& known = m_summary.known[m_screen];
    std::function<void(engine::Node&, int)> walk = [&](engine::Node& n, int index) {
        const bool button = dynamic_cast<engine::MenuItem*>(&n) != nullptr;
        if ((button || (!n.name().empty() && dynamic_cast<engine::Sprite*>(&n))) && live(n)) {
            const engine::Size size = n.contentSize();
            const engine::Rect box = n.nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
            const bool area = box.width > 0 && box.height > 0;
            const bool backdrop = box.width * box.height > 0.8f * 1024 * 768;
            std::string name = n.name();
            if (name.empty()) name = std::string(n.typeName()) + "#" + std::to_string(index);
            if (area && !backdrop) {
                known.insert(name);
                if (box.intersects(screen)) {
                    seen.insert(name);
                    if (!leaves.count(name) && !touched.count(name)) untouched = true;
                    out.push_back({std::move(name), box, button});
                }
            }
        }
        int i = 0;
        for (const auto& child : n.children()) walk(*child, i++);
    };
    walk(*scene, 0);
    m_view = 14695981039346656037ull;  // FNV-1a over the names shown
    for (const Target& t : out)
        for (const char c : t.name + "\n") m_view = (m_view ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    auto& views = m_tried[m_screen];
    if (views.size() > kMaxViews) views.clear();  // a screen whose views never repeat (cut hair)
    const auto& tried = views[m_view];
    // The child stays while it has something new to touch here, for a while after coming in:
    // an untouched control, on screen or shown before, or a control that showed new ones and
    // may show more (a page arrow, a category).
    const auto& openers = m_openers[m_screen];
    m_untriedHere = std::any_of(out.begin(), out.end(), [&openers, &tried](const Target& t) {
        return openers.count(t.name) != 0 && tried.count(t.name) == 0;
    });
    m_untouchedHere = untouched;
    const bool more = untouched || m_untriedHere || untouchedOn(m_screen) > 0;
    m_holding = m_event < m_stayUntil ||
                (more && m_event - m_visitEvent < kExploreEvents && m_event - m_newEvent < kStaleEvents);
    if (m_holding) std::erase_if(out, [&leaves](const Target& t) { return leaves.count(t.name) != 0; });
    return out;
}

const Target* Player::pick(const std::vector<Target>& ts, bool buttonsOnly) {
    std::vector<const Target*> pool;
    for (const Target& t : ts)
        if (!buttonsOnly || t.button) pool.push_back(&t);
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(range(0, static_cast<int>(pool.size()) - 1))];
}

engine::Vec2 Player::inside(const engine::Rect& r) {
    return {static_cast<float>(r.x + unit() * r.width), static_cast<float>(r.y + unit() * r.height)};
}
engine::Vec2 Player::near(const engine::Rect& r) { return inside({r.x - 40, r.y - 40, r.width + 80, r.height + 80}); }
engine::Vec2 Player::anywhere() { return inside({0, 0, 1024, 768}); }
engine::Vec2 Player::wild() {
    engine::Vec2 p = inside({-500, -500, 2024, 1768});
    if (m_settings.farPoints && chance(0.25)) {
        const int axes = range(1, 3);  // x, y or both
        if (axes & 1) p.x = farValue();
        if (axes & 2) p.y = farValue();
    }
    return p;
}

float Player::farValue() {
    constexpr int n = static_cast<int>(sizeof kFarValues / sizeof kFarValues[0]);
    const int choice = range(0, n);
    if (choice < n) return kFarValues[choice];
    // Anywhere in the float range, by its exponent.
    const float magnitude = std::ldexp(static_cast<float>(0.5 + unit() / 2), range(-149, 128));
    return chance(0.5) ? -magnitude : magnitude;
}

const Target* Player::aimed(const std::vector<Target>& ts) {
    // A family not yet wholly touched, then one of its untouched members. A family of a few
    // on screen (a button, a page of thumbnails, which may soon go) weighs kFewWeight, a
    // larger one (the 95 strands of a hairdo, which stay) 1. Once no small family is left
    // untouched, so that a page is finished before the next is shown, the controls that
    // showed others before (category buttons, page arrows) come in: while some of them are
    // untried in this view they weigh kUntriedWeight together, so each page of a panel is
    // turned to in turn; once all are tried here they weigh as one more family, and among
    // them, the more one showed new controls last time, the likelier it is pressed again.
    const auto& touched = m_summary.touched[m_screen];
    const auto& openers = m_openers[m_screen];
    const auto& tried = m_tried[m_screen][m_view];
    std::map<std::string_view, std::vector<const Target*>> families;
    std::vector<const Target*> untried;
    std::vector<std::pair<const Target*, size_t>> opening;
    size_t openingWeight = 0;
    for (const Target& t : ts) {
        if (!touched.count(t.name)) families[familyOf(t.name)].push_back(&t);
        if (const auto it = openers.find(t.name); it != openers.end()) {
            if (!tried.count(t.name)) untried.push_back(&t);
            opening.emplace_back(&t, 1 + 4 * std::min<size_t>(it->second, 5));
            openingWeight += opening.back().second;
        }
    }
    int familyWeight = 0;
    bool few = false;
    for (const auto& [family, members] : families) {
        few = few || members.size() <= kFew;
        familyWeight += members.size() <= kFew ? kFewWeight : 1;
    }
    const int openerWeight = few ? 0 : !untried.empty() ? kUntriedWeight : opening.empty() ? 0 : 1;
    if (familyWeight + openerWeight == 0) return nullptr;
    int choice = range(0, familyWeight + openerWeight - 1);
    if (choice < familyWeight) {
        for (const auto& [family, members] : families) {
            if ((choice -= members.size() <= kFew ? kFewWeight : 1) < 0)
                return members[static_cast<size_t>(range(0, static_cast<int>(members.size()) - 1))];
        }
    }
    if (!untried.empty()) return untried[static_cast<size_t>(range(0, static_cast<int>(untried.size()) - 1))];
    long roll = range(0, static_cast<int>(openingWeight) - 1);
    for (const auto& [t, weight] : opening)
        if ((roll -= static_cast<long>(weight)) < 0) return t;
    return opening.back().first;
}

void Player::noteOpener() {
    // The last event's touch showed controls never seen before on the same screen.
    const size_t seenNow = m_summary.seen[m_screen].size();
    if (m_openerScreen == m_screen && !m_openerTarget.empty()) {
        auto& openers = m_openers[m_screen];
        m_tried[m_screen][m_openerView].insert(m_openerTarget);
        if (seenNow > m_openerSeen) {
            openers[m_openerTarget] = seenNow - m_openerSeen;
            m_newEvent = m_event;
        } else if (auto it = openers.find(m_openerTarget); it != openers.end())
            it->second = 0;
    }
    m_openerScreen = m_screen;
    m_openerSeen = seenNow;
}

const Target* Player::towardsRareScreen(const std::vector<Target>& ts) {
    // Of the known ways out of this screen, the one to the screen seen least so far.
    const Target* best = nullptr;
    long fewest = 0;
    for (const auto& [name, destination] : m_routes[m_screen]) {
        const long visits = m_summary.visits.count(destination) ? m_summary.visits[destination] : 0;
        for (const Target& t : ts) {
            if (t.name == name && (!best || visits < fewest)) {
                best = &t;
                fewest = visits;
            }
        }
    }
    return best;
}

size_t Player::untouchedOn(const std::string& screen) {
    const auto& seen = m_summary.seen[screen];
    const auto& touched = m_summary.touched[screen];
    const auto& leaves = m_leaves[screen];
    size_t n = 0;
    for (const std::string& name : seen)
        if (!touched.count(name) && !leaves.count(name)) ++n;
    return n;
}

const Target* Player::towardsNewControls(const std::vector<Target>& ts) {
    // The first step, along the ways out found so far, to the screen with the most controls
    // seen there and not touched yet (the nearest among equals). A screen that the table has
    // a move from to a screen not reached yet comes first while it has untouched controls:
    // one of them may be the way there.
    std::vector<std::string_view> unreached;
    for (std::string_view screen : screenClasses())
        if (!m_summary.visits.count(std::string(screen))) unreached.push_back(screen);
    const auto need = [&](const std::string& screen) {
        size_t n = untouchedOn(screen);
        if (n > 0)
            for (std::string_view u : unreached)
                if (isTarget(screen, u)) n += kUnreachedWeight;
        return n;
    };
    std::map<std::string, std::string> firstStep;  // screen -> the target here that leads there
    std::deque<std::string> queue;
    for (const auto& route : m_routes[m_screen]) {
        const std::string& name = route.first;
        const std::string& destination = route.second;
        const bool shown = std::any_of(ts.begin(), ts.end(), [&name](const Target& t) { return t.name == name; });
        if (shown && destination != m_screen && firstStep.emplace(destination, name).second)
            queue.push_back(destination);
    }
    std::string best;
    size_t most = 0;
    while (!queue.empty()) {
        const std::string screen = queue.front();
        queue.pop_front();
        if (const size_t n = need(screen); n > most) {
            most = n;
            best = screen;
        }
        for (const auto& [name, destination] : m_routes[screen])
            if (destination != m_screen && firstStep.emplace(destination, firstStep[screen]).second)
                queue.push_back(destination);
    }
    if (best.empty()) return nullptr;
    for (const Target& t : ts)
        if (t.name == firstStep[best]) return &t;
    return nullptr;
}

engine::Vec2 Player::startPoint(const std::vector<Target>& ts, std::string* touchedName) {
    const bool staying = m_holding;
    const Target* t = nullptr;
    bool onIt = false;
    if (!staying && touchedName && chance(kHeadForNew)) t = towardsNewControls(ts);
    if (!t && !staying && touchedName && chance(0.25)) t = towardsRareScreen(ts);
    if (t || (touchedName && chance(m_untouchedHere ? kAimWhileNew : kAim) && (t = aimed(ts)))) {
        onIt = true;
    } else {
        t = chance(0.9) ? pick(ts, !staying && chance(0.35)) : nullptr;
        onIt = chance(0.75);
    }
    if (!t) return anywhere();
    const engine::Vec2 p = onIt ? inside(t->box) : near(t->box);
    if (touchedName) {
        *touchedName = t->name;
        if (t->box.containsPoint(p)) m_lastTouched = t->name;
    }
    return p;
}

std::string Player::scaleArgument() {
    static const char* const kTexts[] = {
        "90",  "92",   "100",        "101",         "0",          "-1",
        "-2",  "-100", "2147483647", "-2147483648", "2147483648", "99999999999999999999999",
        "abc", "  42", "1e3",        "0x10",        "9.5",        "",
        " ",   "-0",   "+7",         "--5",         "12abc",      "\xff\xfe",
    };
    const int n = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
    const int choice = range(0, n + 2);
    if (choice < n) return kTexts[choice];
    if (choice == n) return std::to_string(range(-500, 500));
    if (choice == n + 1) return std::string(static_cast<size_t>(range(1000, 5000)), '9');
    std::string garbage;
    for (int i = range(1, 20); i > 0; --i) garbage += static_cast<char>(range(1, 255));
    return garbage;
}

std::string Player::nextEvent() {
    std::ostringstream s;
    s << "# event " << (m_event + 1) << "\n";
    const std::vector<Target> ts = targets();
    noteOpener();
    const bool staying = m_holding;
    const bool turning =
        engine::Director::instance().runningScene() && engine::Director::instance().runningScene()->isTransition();
    auto point = [&](const char* cmd, engine::Vec2 p) { s << cmd << " " << fmt(p.x) << " " << fmt(p.y) << "\n"; };
    auto frames = [&](int n) {
        if (n > 0) s << "frames " << n << "\n";
    };
    m_lastTarget.clear();
    m_lastTouched.clear();

    // The weights of what a child does, most often first.
    enum Kind {
        Tap,
        DragTo,
        Long,
        Fast,
        Wild,
        Cancelled,
        Stray,
        Pause,
        Rest,
        Back,
        Away,
        GlLost,
        Scale,
        Ads,
        ScriptDrag
    };
    static constexpr int kWeights[] = {30, 14, 6, 5, 5, 5, 2, 10, 1, 2, 2, 1, 2, 2, 2};
    int total = 0;
    for (int w : kWeights) total += w;
    int roll = range(0, total - 1);
    int kind = 0;
    while (roll >= kWeights[kind]) roll -= kWeights[kind++];
    if (turning && chance(0.5)) kind = Back;  // the back key in the middle of a page turn
    if (staying && kind == Back) kind = Tap;

    switch (kind) {
        case Tap: {
            const engine::Vec2 p = startPoint(ts, &m_lastTarget);
            point("down", p);
            frames(range(0, 6));
            if (chance(0.3)) point("move", {p.x + range(-3, 3), p.y + range(-3, 3)});
            point("up", p);
            frames(range(0, 8));
            if (chance(0.08) && !staying) {  // back soon after: often within a page turn that the tap began
                frames(range(1, 29));
                s << "back\n";
            }
            break;
        }
        case DragTo: {  // begins on one control and ends on another (or anywhere)
            const engine::Vec2 a = startPoint(ts, &m_lastTarget);
            const Target* other = pick(ts, false);
            const engine::Vec2 b = other && chance(0.8) ? inside(other->box) : anywhere();
            point("down", a);
            const int n = range(2, 30);
            for (int i = 1; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                frames(range(0, 1));
                point("move", {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
            frames(range(0, 3));
            point("up", b);
            frames(range(0, 5));
            break;
        }
        case Long: {  // a long rub, on and off what it began on
            engine::Vec2 p = startPoint(ts, &m_lastTarget);
            point("down", p);
            const int n = range(30, 240);
            float dx = 0, dy = 0;
            for (int i = 0; i < n; ++i) {
                dx = std::clamp(dx + range(-6, 6), -25.0f, 25.0f);
                dy = std::clamp(dy + range(-6, 6), -25.0f, 25.0f);
                p = {std::clamp(p.x + dx, -100.0f, 1124.0f), std::clamp(p.y + dy, -100.0f, 868.0f)};
                if (chance(0.4)) frames(1);
                point("move", p);
            }
            point(chance(0.9) ? "up" : "cancel", p);
            frames(range(0, 10));
            break;
        }
        case Fast: {  // a flick: a long way in one or two frames
            const engine::Vec2 a = startPoint(ts, &m_lastTarget);
            const engine::Vec2 b = chance(0.5) ? wild() : anywhere();
            point("down", a);
            const int n = range(1, 3);
            for (int i = 1; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                point("move", {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
            frames(range(0, 1));
            point("up", b);
            frames(range(0, 4));
            break;
        }
        case Wild: {  // across the screen and beyond its edges
            point("down", chance(0.5) ? wild() : anywhere());
            for (int i = range(5, 40); i > 0; --i) {
                frames(range(0, 1));
                point("move", wild());
            }
            point("up", wild());
            frames(range(0, 4));
            break;
        }
        case Cancelled: {
            engine::Vec2 p = startPoint(ts, &m_lastTarget);
            point("down", p);
            for (int i = range(0, 10); i > 0; --i) {
                frames(range(0, 2));
                p = {p.x + range(-30, 30), p.y + range(-30, 30)};
                point("move", p);
            }
            point("cancel", p);
            frames(range(0, 6));
            break;
        }
        case Stray: {  // an end or move of a touch that never began
            static const char* const kPhases[] = {"move", "up", "cancel"};
            point(kPhases[range(0, 2)], chance(0.5) ? startPoint(ts, nullptr) : wild());
            frames(range(0, 3));
            break;
        }
        case Pause: frames(chance(0.05) ? range(60, 900) : range(1, 20)); break;
        case Rest:  // the child stops and watches: every passing effect should be over by then
            frames(range(static_cast<int>(kRestFrames), static_cast<int>(kRestFrames) + 60));
            break;
        case Back:
            s << "back\n";
            frames(range(0, 20));
            break;
        case Away: {
            if (chance(0.9)) s << "background\n";
            frames(range(0, 60));
            if (chance(0.3)) point("tap", startPoint(ts, nullptr));
            if (chance(0.2) && !staying) s << "back\n";
            if (chance(0.9)) s << "foreground\n";
            frames(range(0, 10));
            break;
        }
        case GlLost:
            s << "gl-lost\n";
            frames(range(0, 10));
            break;
        case Scale:
            s << "java ScaleMyView " << scaleText(scaleArgument()) << "\n";
            frames(range(0, 40));
            break;
        case Ads: {
            static const char* const kCalls[] = {"isAdColonyAdAvailable", "AdColonyVideoShown", "saveShareCallback"};
            s << "java " << kCalls[range(0, 2)] << "\n";
            frames(range(0, 10));
            break;
        }
        case ScriptDrag: {
            const engine::Vec2 a = startPoint(ts, &m_lastTarget);
            const engine::Vec2 b = chance(0.7) ? anywhere() : wild();
            s << "drag " << fmt(a.x) << " " << fmt(a.y) << " " << fmt(b.x) << " " << fmt(b.y) << " " << range(1, 40)
              << "\n";
            break;
        }
    }
    if (!m_lastTouched.empty() && m_summary.touched[m_screen].insert(m_lastTouched).second) m_newEvent = m_event;
    m_openerTarget = m_lastTouched;
    m_openerView = m_view;
    return s.str();
}

// --- Soak -----------------------------------------------------------------------------------

Soak::Soak(Settings settings) : m_player(std::make_unique<Player>(std::move(settings))) {}
Soak::~Soak() { m_player->stop(); }
void Soak::onEventLines(std::function<void(long, const std::string&)> fn) { m_player->onLines = std::move(fn); }
bool Soak::start() { return m_player->start(); }
void Soak::runRandom() { m_player->runRandom(); }
void Soak::runScript(const std::string& text) { m_player->runScript(text); }
void Soak::stop() { m_player->stop(); }
const Summary& Soak::summary() const { return m_player->summary(); }

}  // namespace soak

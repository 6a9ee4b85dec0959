// The soak: a seeded random player that drives the real game in this process, headless (SDL's
// offscreen driver, the GL renderer, silent recording audio), with what a child does to it,
// and checks after every command and every frame that the game still holds up.
//
// Every event the player makes is written as lines of the headless runner's script language
// and executed from that text, so the lines handed to the event log replay the run exactly:
// `quimbletoft --headless --script FILE` plays them again, and `soak --replay FILE` plays them
// again with every check.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soak {

struct Settings {
    uint64_t seed = 1;
    long events = 1000;
    // Where the game's writable folder, the gallery and the run's outputs go (made if missing).
    std::string workDir;
    // The game's assets; the built ones when empty.
    std::string assetDir;
    // Stop earlier, after this many seconds of play (0: no limit); the summary counts what ran.
    double seconds = 0.0;
    // Wild touches also go to far points: huge and tiny finite coordinates, -0 and the float
    // limits, as a broken driver or a hand-written script may send them.
    bool farPoints = false;
    // Of the frames that the events ask for, every this many is drawn and the others only
    // stepped (1: all drawn). A drag's own frames are always drawn.
    int drawEvery = 8;
};

// The first thing found wrong. `key` names the fault class and its subject (for instance
// "navigation HelloWorld->Level3_Dog_Bath" or "missing foo.png"); a replay shows the same fault
// when it reports the same key.
struct Fault {
    std::string key;
    std::string message;
    long event = 0;
};

struct Summary {
    uint64_t seed = 0;
    long events = 0;
    long commands = 0;
    uint64_t frames = 0;
    std::map<std::string, long> visits;  // screen class -> times entered
    // The controls are read from the scene tree: every visible, enabled menu item and every
    // visible named sprite with an area, except a screen's backdrop.
    std::map<std::string, std::set<std::string>> touched;  // screen class -> controls a touch began on
    std::map<std::string, std::set<std::string>> seen;     // screen class -> controls shown on screen
    std::map<std::string, std::set<std::string>> known;    // screen class -> controls, on screen or not
    std::map<std::string, size_t> peakNodes;               // screen class -> most nodes at once
    std::set<std::string> unbuilt;                         // targets the game said are not built yet
    long rssStartKiB = 0;  // peak resident memory after the warm-up events (a tenth, at most 1000)
    long rssStartEvent = 0;
    std::vector<long> rssSamplesKiB;  // resident memory now, at each tenth of the run
    long rssEndKiB = 0;               // peak resident memory at the end
    double slowestFrameMs = 0.0;
    long slowestFrameEvent = 0;
    double slowestFrameCpuMs = 0.0;  // CPU time of the whole process in its slowest frame
    long slowestFrameCpuEvent = 0;
    std::string slowestFrameCpuScreen;  // seed and screen of that frame
    double seconds = 0.0;
    std::optional<Fault> fault;               // the first one
    std::map<std::string, long> faultCounts;  // every fault by key, with how often it came

    nlohmann::json toJson() const;
    static Summary fromJson(const nlohmann::json& j);
    // Adds another run's figures to these (events, frames, reached sets; the larger peaks).
    void merge(const Summary& other);
};

// The printed summary: events, screens reached, per screen the controls touched and those
// shown but never touched (and those never brought on screen), faults, peak RSS, slowest frame.
std::string describe(const Summary& summary);

class Player;

class Soak {
public:
    explicit Soak(Settings settings);
    ~Soak();
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // Called with every event's script lines before they run (so a crash still leaves them).
    void onEventLines(std::function<void(long event, const std::string& lines)> fn);

    // Starts the game. False with a fault when the host cannot be set up.
    bool start();
    // Plays `settings.events` random events, stopping at the first fault.
    void runRandom();
    // Plays the events of a script written by runRandom (or any script: without "# event N"
    // markers each line is one event), with every check.
    void runScript(const std::string& text);
    // Takes the game down.
    void stop();

    const Summary& summary() const;

private:
    std::unique_ptr<Player> m_player;
};

}  // namespace soak

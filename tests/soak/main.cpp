// The soak's command line. It plays each seed in a worker process of its own, so that a crash
// or a sanitizer report is caught as a fault like any other: the worker writes every event's
// script lines to its event log before they run, and from that log this process writes the
// failing seed's script, then shrinks it to a small one that still shows the same fault.
//
//   quimbletoft_soak [--events N] [--seed S] [--jobs J] [--work DIR] [--assets DIR]
//                    [--shrink-seconds T] [--keep-going] [--seconds T] [--far-points]
//                    [--draw-every N]
//
// With --keep-going a seed that found a fault hands the rest of its events to a new seed, so
// a long run plays all its events and counts every fault; each kind is written up once.
// --seconds T ends the run after T seconds (the summary counts what was played).
// --far-points sends some wild touches to huge, tiny and limit coordinates.
// --draw-every N draws one frame in N of those the events wait (default 8; 1 draws them all).
//   quimbletoft_soak --replay FILE [--work DIR]       plays a script with every check
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "soak.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kFaultStatus = 3;

std::chrono::steady_clock::time_point startTime() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

struct Args {
    long events = 1000;
    uint64_t seed = 1;
    int jobs = 1;
    std::string work = "soak-work";
    std::string assets;
    double shrinkSeconds = 60.0;
    std::string replay;
    bool worker = false;
    long crashAt = 0;  // the worker crashes itself at this event (tests of the crash path)
    bool keepGoing = false;
    long seconds = 0;  // stop every worker after this long (0: play all events)
    bool farPoints = false;
    long drawEvery = soak::Settings{}.drawEvery;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr,
                 "quimbletoft_soak: %s\n"
                 "usage: quimbletoft_soak [--events N] [--seed S] [--jobs J] [--work DIR] [--assets DIR] "
                 "[--shrink-seconds T] [--keep-going] [--seconds T] [--far-points] [--draw-every N]\n"
                 "       quimbletoft_soak --replay FILE [--work DIR]\n",
                 problem);
    std::exit(2);
}

Args parseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + name).c_str());
            return argv[++i];
        };
        auto number = [&](long lo) {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < lo)
                usage((name + " needs a whole number of at least " + std::to_string(lo)).c_str());
            return n;
        };
        if (name == "--events")
            a.events = number(1);
        else if (name == "--seed")
            a.seed = static_cast<uint64_t>(number(0));
        else if (name == "--jobs")
            a.jobs = static_cast<int>(number(1));
        else if (name == "--work")
            a.work = value();
        else if (name == "--assets")
            a.assets = value();
        else if (name == "--shrink-seconds")
            a.shrinkSeconds = static_cast<double>(number(0));
        else if (name == "--replay")
            a.replay = value();
        else if (name == "--worker")
            a.worker = true;
        else if (name == "--crash-at")
            a.crashAt = number(1);
        else if (name == "--keep-going")
            a.keepGoing = true;
        else if (name == "--seconds")
            a.seconds = number(1);
        else if (name == "--far-points")
            a.farPoints = true;
        else if (name == "--draw-every")
            a.drawEvery = number(1);
        else
            usage(("unknown argument " + name).c_str());
    }
    return a;
}

std::string read(const fs::path& p) {
    std::string s;
    engine::readFile(p.string(), s);
    return s;
}

void writeSummary(const soak::Summary& s, const fs::path& dir) {
    std::ofstream(dir / "summary.json") << s.toJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace)
                                        << "\n";
}

// The worker's side: plays one seed (or a script), logging each event before it runs.
int work(const Args& a) {
    // A worker ends with its supervisor. (It cannot rely on SIGTERM: SDL turns that into a
    // quit event that a headless run does not read.)
    if (!a.replay.empty() || a.worker) ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const fs::path dir = a.work;
    std::error_code ec;
    fs::create_directories(dir, ec);
    soak::Settings settings;
    settings.seed = a.seed;
    settings.events = a.events;
    settings.workDir = dir.string();
    settings.assetDir = a.assets;
    settings.seconds = static_cast<double>(a.seconds);
    settings.farPoints = a.farPoints;
    settings.drawEvery = static_cast<int>(a.drawEvery);
    soak::Soak soak(settings);
    const int log = ::open((dir / "events.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    soak.onEventLines([log, crashAt = a.crashAt](long event, const std::string& lines) {
        if (log < 0) return;
        // Straight to the file, unbuffered: the lines must be there if the next step crashes.
        for (size_t done = 0; done < lines.size();) {
            const ssize_t n = ::write(log, lines.data() + done, lines.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
        if (event == crashAt) std::raise(SIGSEGV);
    });
    if (soak.start()) {
        if (a.replay.empty())
            soak.runRandom();
        else
            soak.runScript(read(a.replay));
    }
    soak.stop();
    if (log >= 0) ::close(log);
    writeSummary(soak.summary(), dir);
    return soak.summary().fault ? kFaultStatus : 0;
}

struct Outcome {
    soak::Summary summary;
    bool crashed = false;
    std::string crash;  // "signal 11 (Segmentation fault)", "exit status 1"
};

pid_t spawnSelf(const std::vector<std::string>& args, const fs::path& stderrFile) {
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copy = args;
    for (std::string& s : copy) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const char* exe = "/proc/self/exe";
    if (posix_spawn(&pid, exe, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Outcome outcomeOf(int status, const fs::path& dir) {
    Outcome o;
    const std::string summary = read(dir / "summary.json");
    if (!summary.empty()) o.summary = soak::Summary::fromJson(nlohmann::json::parse(summary, nullptr, false));
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kFaultStatus) && !summary.empty())
        return o;
    o.crashed = true;
    if (WIFSIGNALED(status))
        o.crash = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    else
        o.crash = "exit status " + std::to_string(WEXITSTATUS(status));
    return o;
}

std::vector<std::string> workerArgs(const Args& a, uint64_t seed, long events, const fs::path& dir) {
    std::vector<std::string> v = {"--worker", "--seed",    std::to_string(seed), "--events", std::to_string(events),
                                  "--work",   dir.string()};
    if (!a.assets.empty()) v.insert(v.end(), {"--assets", a.assets});
    if (a.crashAt > 0) v.insert(v.end(), {"--crash-at", std::to_string(a.crashAt)});
    if (a.farPoints) v.push_back("--far-points");
    v.insert(v.end(), {"--draw-every", std::to_string(a.drawEvery)});
    if (a.seconds > 0) {
        // A worker started later gets what is left of the time.
        const long left =
            a.seconds -
            static_cast<long>(std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime()).count());
        v.insert(v.end(), {"--seconds", std::to_string(std::max(1L, left))});
    }
    return v;
}

// The events of a log as separate texts, each starting with its "# event N" line.
std::vector<std::string> splitEvents(const std::string& log) {
    std::vector<std::string> events;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# event ", 0) == 0 || events.empty()) events.emplace_back();
        events.back() += line + "\n";
    }
    return events;
}

std::string faultKey(const Outcome& o) {
    if (o.crashed) return "crash " + o.crash;
    return o.summary.fault ? o.summary.fault->key : std::string();
}

// Replays a candidate script in a worker of its own and tells which fault it shows.
std::string replayKey(const Args& a, const std::string& script, const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::ofstream(dir / "candidate.txt") << script;
    std::vector<std::string> args = {"--worker",   "--replay",     (dir / "candidate.txt").string(), "--work",
                                     dir.string(), "--draw-every", std::to_string(a.drawEvery)};
    if (!a.assets.empty()) args.insert(args.end(), {"--assets", a.assets});
    if (a.crashAt > 0) args.insert(args.end(), {"--crash-at", std::to_string(a.crashAt)});
    const pid_t pid = spawnSelf(args, dir / "stderr.txt");
    if (pid < 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return faultKey(outcomeOf(status, dir));
}

std::string join(const std::vector<std::string>& events, const std::vector<bool>& keep) {
    std::string s;
    for (size_t i = 0; i < events.size(); ++i)
        if (keep[i]) s += events[i];
    return s;
}

// Drops events while the same fault still shows: chunks from large to single events, within
// the time given. What is left always reproduces the fault.
std::string shrink(const Args& a, std::vector<std::string> events, const std::string& key, const fs::path& dir) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.shrinkSeconds);
    std::vector<bool> keep(events.size(), true);
    size_t chunk = std::max<size_t>(1, events.size() / 2);
    while (std::chrono::steady_clock::now() < deadline) {
        bool removed = false;
        // The last event shows the fault; it stays.
        for (size_t start = 0; start + 1 < events.size() && std::chrono::steady_clock::now() < deadline;
             start += chunk) {
            std::vector<bool> trial = keep;
            bool any = false;
            for (size_t i = start; i < std::min(start + chunk, events.size() - 1); ++i) {
                any = any || trial[i];
                trial[i] = false;
            }
            if (!any) continue;
            if (replayKey(a, join(events, trial), dir) == key) {
                keep = trial;
                removed = true;
            }
        }
        if (!removed) {
            if (chunk == 1) break;
            chunk = std::max<size_t>(1, chunk / 2);
        }
    }
    return join(events, keep);
}

std::string header(const Args& a, const std::string& what, uint64_t seed, const std::string& message,
                   const fs::path& script) {
    const std::string assets = a.assets.empty() ? std::string() : " --assets " + a.assets;
    std::ostringstream h;
    h << "# " << what << " of soak seed " << seed << "\n";
    std::istringstream m(message);
    for (std::string line; std::getline(m, line);) h << "#   " << line << "\n";
    h << "# Replay with every check:  quimbletoft_soak --replay " << script.string() << assets << "\n";
    h << "# Replay as a plain run:    quimbletoft --headless --script " << script.string() << assets
      << " --out /tmp/soak-replay --trace /tmp/soak-replay/trace.jsonl\n";
    return h.str();
}

// Writes the failing seed's whole script and a shrunk one; prints where they are.
void reportFault(const Args& a, uint64_t seed, const Outcome& o, const fs::path& dir) {
    const std::vector<std::string> events = splitEvents(read(dir / "events.txt"));
    std::string message =
        o.crashed ? "crashed with " + o.crash + " at event " + std::to_string(events.size()) : o.summary.fault->message;
    if (o.crashed) {
        const std::string err = read(dir / "stderr.txt");
        const size_t from = err.size() > 3000 ? err.size() - 3000 : 0;
        std::fprintf(stderr, "---- worker's standard error (end) ----\n%s\n----\n", err.substr(from).c_str());
    }
    const fs::path root = fs::absolute(a.work);
    const fs::path full = root / ("soak-seed-" + std::to_string(seed) + ".txt");
    std::string all;
    for (const std::string& e : events) all += e;
    std::ofstream(full) << header(a, "The whole run", seed, message, full) << all;
    std::fprintf(stderr, "FAULT %s\n  script of the run (%zu events): %s\n", message.c_str(), events.size(),
                 full.c_str());
    const std::string key = faultKey(o);
    if (a.shrinkSeconds <= 0 || events.size() < 2) return;
    const std::string small = shrink(a, events, key, root / ("shrink-" + std::to_string(seed)));
    const fs::path smallPath = root / ("soak-seed-" + std::to_string(seed) + "-small.txt");
    std::ofstream(smallPath) << header(a, "A shrunk run", seed, message, smallPath) << small;
    std::fprintf(stderr, "  shrunk script (%zu events): %s\n  replay: %s --replay %s%s\n", splitEvents(small).size(),
                 smallPath.c_str(), fs::read_symlink("/proc/self/exe").c_str(), smallPath.c_str(),
                 a.assets.empty() ? "" : (" --assets " + a.assets).c_str());
}

int supervise(const Args& a) {
    const auto begin = std::chrono::steady_clock::now();
    const fs::path root = fs::absolute(a.work);
    std::error_code ec;
    fs::create_directories(root, ec);
    struct Job {
        uint64_t seed;
        long events;
        fs::path dir;
    };
    std::map<pid_t, Job> running;
    uint64_t nextSeed = a.seed;
    auto launch = [&](long events) {
        const uint64_t seed = nextSeed++;
        const fs::path dir = root / ("seed-" + std::to_string(seed));
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        const pid_t pid = spawnSelf(workerArgs(a, seed, events, dir), dir / "stderr.txt");
        if (pid < 0) return false;
        running[pid] = {seed, events, dir};
        return true;
    };
    const long each = a.events / a.jobs;
    for (int j = 0; j < a.jobs; ++j) {
        if (!launch(each + (j == 0 ? a.events % a.jobs : 0))) {
            std::fprintf(stderr, "quimbletoft_soak: cannot start a worker\n");
            return 1;
        }
    }
    soak::Summary total;
    bool first = true;
    std::set<std::string> reported;
    while (!running.empty()) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        const Job job = it->second;
        running.erase(it);
        const Outcome o = outcomeOf(status, job.dir);
        soak::Summary s = o.summary;
        s.seed = job.seed;
        if (o.crashed) {
            // The crashing event is the last one the worker logged.
            s.events = static_cast<long>(splitEvents(read(job.dir / "events.txt")).size());
            s.fault = soak::Fault{"crash " + o.crash, "seed " + std::to_string(job.seed) + ": crashed with " + o.crash,
                                  s.events};
        }
        if (s.fault) s.faultCounts[s.fault->key] = 1;
        if (first) {
            total = s;
            first = false;
        } else {
            total.merge(s);
        }
        if (s.fault) {
            // Each kind of fault is written up (and shrunk) once; later ones are only counted.
            if (reported.insert(s.fault->key).second)
                reportFault(a, job.seed, o, job.dir);
            else
                fs::remove(job.dir / "events.txt", ec);
            // With --keep-going the rest of the seed's events are played from a new seed.
            if (a.keepGoing && s.events < job.events) launch(job.events - s.events);
        } else {
            fs::remove(job.dir / "events.txt", ec);  // nothing to replay
        }
    }
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("seeds %llu..%llu\n%s", static_cast<unsigned long long>(a.seed),
                static_cast<unsigned long long>(nextSeed - 1), soak::describe(total).c_str());
    return total.faultCounts.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    startTime();
    const Args a = parseArgs(argc, argv);
    if (a.worker) return work(a);
    if (!a.replay.empty()) {
        // A replay in this process, printing what it finds.
        Args w = a;
        w.worker = true;
        const int status = work(w);
        const soak::Summary s = soak::Summary::fromJson(nlohmann::json::parse(read(fs::path(a.work) / "summary.json")));
        std::printf("%s", soak::describe(s).c_str());
        return status == 0 ? 0 : 1;
    }
    return supervise(a);
}

// Runs programs for the tests of the whole player: with a changed environment, standard
// input from /dev/null, standard output and error into files, and a time limit, so that a
// player that hangs fails its test instead of the whole run.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace playertest {

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Polls `done` every 20 ms for at most `seconds`.
inline bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct Exit {
    int status = -1;  // the exit status, or -1
    int signal = 0;   // the signal that ended it, or 0
    bool timedOut = false;
};

class Process {
public:
    // `passFd`, when given, is the child's file descriptor 3 (as for Xvfb's -displayfd 3).
    Process(const std::vector<std::string>& argv, const EnvChanges& env, const std::filesystem::path& outputs,
            int passFd = -1)
        : m_out(outputs.string() + ".stdout"), m_err(outputs.string() + ".stderr") {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!env.count(name)) envText.push_back(entry);
        }
        for (const auto& [name, value] : env) {
            if (value) envText.push_back(name + "=" + *value);
        }
        std::vector<char*> envp, args;
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        // The child dies with the test, also when the test itself crashes: no X server or
        // player is left running behind a failed test.
        std::vector<std::string> argText = argv;
        if (::access("/usr/bin/setpriv", X_OK) == 0)
            argText.insert(argText.begin(), {"/usr/bin/setpriv", "--pdeathsig", "KILL"});
        for (std::string& a : argText) args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (running()) {
            ::kill(m_pid, SIGKILL);
            wait(10);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return m_pid > 0; }
    bool running() {
        if (m_pid <= 0 || m_exit) return false;
        int raw = 0;
        const pid_t r = ::waitpid(m_pid, &raw, WNOHANG);
        if (r == m_pid) record(raw);
        return !m_exit;
    }
    void signal(int number) {
        if (running()) ::kill(m_pid, number);
    }
    // Waits for the end; after `seconds` the process is killed and reported as timed out.
    Exit wait(double seconds) {
        if (m_pid > 0 && !m_exit && !waitFor([this] { return !running(); }, seconds)) {
            ::kill(m_pid, SIGKILL);
            int raw = 0;
            ::waitpid(m_pid, &raw, 0);
            record(raw);
            m_exit->timedOut = true;
        }
        return m_exit.value_or(Exit{});
    }
    std::string err() const { return readText(m_err); }
    std::string out() const { return readText(m_out); }

private:
    void record(int raw) {
        Exit e;
        if (WIFEXITED(raw)) e.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) e.signal = WTERMSIG(raw);
        m_exit = e;
    }

    pid_t m_pid = -1;
    std::optional<Exit> m_exit;
    std::string m_out;
    std::string m_err;
};

// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace playertest

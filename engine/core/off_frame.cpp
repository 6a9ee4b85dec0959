#include "engine/off_frame.h"

#include <vector>

// The browser's default build has no threads: there the work runs at once and only its
// completion waits for the next frame, so the order of what the game sees is the same.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define QT_OFF_FRAME_THREAD 0
#else
#define QT_OFF_FRAME_THREAD 1
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#endif

namespace engine {
namespace {

#if QT_OFF_FRAME_THREAD

// One worker that runs the jobs in order; a job's completion waits in `finished` until the
// main thread takes it.
class OffFrameQueue {
public:
    ~OffFrameQueue() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }

    void add(std::function<void()> work, std::function<void()> done) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back({std::move(work), std::move(done)});
            ++m_pending;
            if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }

    // The completions of the work done, oldest first; with `wait`, once all work is done.
    std::vector<std::function<void()>> takeFinished(bool wait) {
        std::unique_lock lock(m_mutex);
        if (wait) m_idle.wait(lock, [&] { return m_pending == 0; });
        std::vector<std::function<void()>> out;
        out.swap(m_finished);
        return out;
    }

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            // Work already asked for is finished even when the process ends: a picture is
            // written whole or not at all.
            if (m_queue.empty()) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            if (job.work) job.work();
            lock.lock();
            if (job.done) m_finished.push_back(std::move(job.done));
            --m_pending;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::vector<std::function<void()>> m_finished;
    size_t m_pending = 0;  // queued or running
    bool m_stopping = false;
    std::thread m_worker;
};

#else

class OffFrameQueue {
public:
    void add(std::function<void()> work, std::function<void()> done) {
        if (work) work();
        if (done) m_finished.push_back(std::move(done));
    }
    std::vector<std::function<void()>> takeFinished(bool) {
        std::vector<std::function<void()>> out;
        out.swap(m_finished);
        return out;
    }

private:
    std::vector<std::function<void()>> m_finished;
};

#endif

OffFrameQueue& queue() {
    static OffFrameQueue q;
    return q;
}

}  // namespace

void runOffFrame(std::function<void()> work, std::function<void()> done) {
    queue().add(std::move(work), std::move(done));
}

void runOffFrameCompletions(bool wait) {
    // A completion may queue more work: its own completion comes at a later call.
    for (auto& done : queue().takeFinished(wait)) done();
}

void dropOffFrameWork() { queue().takeFinished(true); }

}  // namespace engine

/*
 * Shows messages, asks questions and delivers named notifications through callbacks that the
 * program installs, and traces each of these. Without a presenter, a message or question goes to
 * the log instead, and the question stays unanswered. The callbacks and observers sit in plain
 * globals without a lock, so use them from one thread at a time.
 */
#include "engine/platform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"
#include "platform/platform_state.h"

namespace engine {

namespace {

std::function<void(const std::string&, const std::string&)> g_presenter;
std::function<std::optional<size_t>(const Question&)> g_questionPresenter;

struct Observer {
    int id;
    std::string name;
    NotificationHandler handler;
};
std::vector<Observer> g_observers;
int g_nextObserverId = 1;

bool isRegistered(int id) {
    return std::any_of(g_observers.begin(), g_observers.end(), [id](const Observer& o) { return o.id == id; });
}

}  // namespace

void messageBox(const std::string& message, const std::string& title) {
    trace(TraceEvent{"messageBox", {}}.with("message", message).with("title", title));
    if (g_presenter) {
        auto presenter = g_presenter;  // the presenter may replace itself
        presenter(message, title);
    } else {
        log("Message box \"%s\": %s", title.c_str(), message.c_str());
    }
}

void setMessageBoxPresenter(std::function<void(const std::string& message, const std::string& title)> presenter) {
    g_presenter = std::move(presenter);
}

std::optional<size_t> ask(const Question& question) {
    std::optional<size_t> answer;
    if (g_questionPresenter) {
        auto presenter = g_questionPresenter;  // the presenter may replace itself
        answer = presenter(question);
    }
    // An index past the last button counts as no answer: with two buttons, 0 and 1 stand and 2 is
    // dropped. This must come before the trace, which uses the index to fetch the button's text.
    if (answer && *answer >= question.buttons.size()) answer.reset();
    trace(TraceEvent{"messageBox", {}}
              .with("message", question.message)
              .with("title", question.title)
              .with("buttons", question.buttons)
              .with("answer", answer ? TraceValue(question.buttons[*answer]) : TraceValue()));
    if (!g_questionPresenter)
        log("Message box \"%s\": %s (nobody to answer)", question.title.c_str(), question.message.c_str());
    return answer;
}

void setQuestionPresenter(std::function<std::optional<size_t>(const Question& question)> presenter) {
    g_questionPresenter = std::move(presenter);
}

// One name may have several observers; they are called in the order they were added. The returned
// id is what removeObserver needs.
int addObserver(const std::string& name, NotificationHandler handler) {
    const int id = g_nextObserverId++;
    g_observers.push_back(Observer{id, name, std::move(handler)});
    return id;
}

// An unknown or already removed id changes nothing.
void removeObserver(int id) {
    g_observers.erase(
        std::remove_if(g_observers.begin(), g_observers.end(), [id](const Observer& o) { return o.id == id; }),
        g_observers.end());
}

void postNotification(const std::string& name) {
    trace(TraceEvent{"notification", {}}.with("name", name));
    // Observers may add or remove observers while being called: walk a copy, and skip any
    // removed on the way. Observers added during the post are first called by the next one.
    std::vector<Observer> current;
    for (const Observer& o : g_observers) {
        if (o.name == name) current.push_back(o);
    }
    for (const Observer& o : current) {
        // The copy also keeps a handler alive while it runs, even if it removes its own observer.
        if (isRegistered(o.id) && o.handler) o.handler();
    }
}

void resetPlatformServices() {
    g_presenter = nullptr;
    g_questionPresenter = nullptr;
    // If this happens during a post, the observers still waiting in its copy are no longer
    // registered and are skipped.
    g_observers.clear();
}

}  // namespace engine

// Small platform services: a message box and named notifications.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Shows a message box. Desktop hosts install a presenter; without one the message is logged
// (one line). Reported to the trace as a "messageBox" event first.
void messageBox(const std::string& message, const std::string& title);
void setMessageBoxPresenter(std::function<void(const std::string& message, const std::string& title)> presenter);

// A message box that asks: the host shows the buttons and says which one was chosen, with
// the default button the one that Enter and Escape choose.
struct Question {
    std::string message;
    std::string title;
    std::vector<std::string> buttons;
    size_t defaultButton = 0;
};
// Asks and waits for the answer: the index of the chosen button, or nothing when no answer
// could be had (no presenter, or it could not show the box); the caller decides what that
// means. Reported to the trace as a "messageBox" event with the buttons and the answer.
std::optional<size_t> ask(const Question& question);
void setQuestionPresenter(std::function<std::optional<size_t>(const Question& question)> presenter);

// Named notifications: observers are called in the order they were added.
using NotificationHandler = std::function<void()>;
// Returns an id for removeObserver().
int addObserver(const std::string& name, NotificationHandler handler);
void removeObserver(int id);
// Calls every observer of `name`; reported to the trace as a "notification" event. An
// observer removed during the post is not called; one added during it waits for the next.
void postNotification(const std::string& name);

}  // namespace engine

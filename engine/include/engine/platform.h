// Small platform services: a message box and named notifications.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Shows a message box. Desktop hosts install a presenter; without one the message is logged
// (one line). Reported to the trace as a "messageBox" event first.
void messageBox(const std::string& message, const std::string& title);
void setMessageBoxPresenter(std::function<void(const std::string& message, const std::string& title)> presenter);

// Named notifications: observers are called in the order they were added.
using NotificationHandler = std::function<void()>;
// Returns an id for removeObserver().
int addObserver(const std::string& name, NotificationHandler handler);
void removeObserver(int id);
// Calls every observer of `name`; reported to the trace as a "notification" event. An
// observer removed during the post is not called; one added during it waits for the next.
void postNotification(const std::string& name);

}  // namespace engine

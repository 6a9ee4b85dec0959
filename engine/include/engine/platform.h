// Small platform services: a message box and named notifications.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Shows a message box. Desktop hosts install a presenter; without one the message is logged.
// Reported to the trace as a "messageBox" event.
void messageBox(const std::string& message, const std::string& title);
void setMessageBoxPresenter(std::function<void(const std::string& message, const std::string& title)> presenter);

// Named notifications: observers are called in the order they were added.
using NotificationHandler = std::function<void()>;
// Returns an id for removeObserver().
int addObserver(const std::string& name, NotificationHandler handler);
void removeObserver(int id);
// Calls every observer of `name`; reported to the trace as a "notification" event.
void postNotification(const std::string& name);

}  // namespace engine

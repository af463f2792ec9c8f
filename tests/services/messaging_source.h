// A messaging source for tests that behaves like a platform service: both events are driven
// from a worker thread of its own, and Unsubscribe waits for a handler that is running.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "services/MessagingSource.h"

namespace services_test {

class ThreadMessagingSource : public services::MessagingSource {
 public:
  struct Token {
    std::string sender, token;
  };
  struct Message {
    std::string sender;
    services::PushMessage message;
  };
  using Event = std::variant<Token, Message>;

  ~ThreadMessagingSource() override { Join(); }

  void Subscribe(TokenHandler onToken, MessageHandler onMessage) override {
    std::lock_guard lock(mutex_);
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    ++subscriptions_;
  }
  void Unsubscribe() override {
    std::lock_guard lock(mutex_);
    onToken_ = nullptr;
    onMessage_ = nullptr;
  }

  // Delivers the events in order on a new worker thread; Join waits for it.
  void Drive(std::vector<Event> events) {
    Join();
    worker_ = std::thread([this, events = std::move(events)] {
      {
        std::lock_guard lock(mutex_);
        workerId_ = std::this_thread::get_id();
      }
      for (const Event& e : events) Deliver(e);
    });
  }
  void Join() {
    if (worker_.joinable()) worker_.join();
  }

  int subscriptions() const {
    std::lock_guard lock(mutex_);
    return subscriptions_;
  }
  // Handlers called, and the thread they last ran on.
  int delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
  }
  std::thread::id handlerThread() const {
    std::lock_guard lock(mutex_);
    return handlerThread_;
  }
  std::thread::id workerThread() const {
    std::lock_guard lock(mutex_);
    return workerId_;
  }

 private:
  void Deliver(const Event& e) {
    std::lock_guard lock(mutex_);
    if (const Token* t = std::get_if<Token>(&e)) {
      if (!onToken_) return;
      onToken_(t->sender, t->token);
    } else {
      const Message& m = std::get<Message>(e);
      if (!onMessage_) return;
      onMessage_(m.sender, m.message);
    }
    ++delivered_;
    handlerThread_ = std::this_thread::get_id();
  }

  mutable std::mutex mutex_;
  TokenHandler onToken_;
  MessageHandler onMessage_;
  int subscriptions_ = 0;
  int delivered_ = 0;
  std::thread::id handlerThread_, workerId_;
  std::thread worker_;
};

}  // namespace services_test

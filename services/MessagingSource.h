// The push messaging service as the game sees it: two events, a registration token received
// and a message received, whose handlers the service calls on a thread of its own.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace services {

struct PushMessage {
  std::string title;  // of the notification
  std::string body;
  std::map<std::string, std::string> data;
};

class MessagingSource {
 public:
  using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
  using MessageHandler = std::function<void(const std::string& sender, const PushMessage& message)>;

  virtual ~MessagingSource() = default;
  // Subscribes to both events (replacing an earlier subscription). The handlers may be called
  // on any thread, at any time, until Unsubscribe returns.
  virtual void Subscribe(TokenHandler onToken, MessageHandler onMessage) = 0;
  // After it returns no handler is running or will run.
  virtual void Unsubscribe() = 0;
};

// A desktop has no push service: a subscription is accepted and nothing ever arrives, so no
// token is ever given.
class DesktopMessagingSource final : public MessagingSource {
 public:
  void Subscribe(TokenHandler, MessageHandler) override {}
  void Unsubscribe() override {}
};

}  // namespace services

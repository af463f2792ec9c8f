// What the game does with push messages: it keeps the newest registration token in memory
// (`msgtoken`, "_xx_" until one arrives, never saved nor logged) and writes each message's
// sender, title and body to the developer log. Both handlers run on the messaging service's
// thread; msgtoken is read on the main thread and sees the old token or the new one whole.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "services/MessagingSource.h"

namespace services {

class PushMessages {
 public:
  static constexpr const char* kNoToken = "_xx_";

  PushMessages() = default;
  // Unsubscribes, so no handler can run into a destroyed object.
  ~PushMessages();
  PushMessages(const PushMessages&) = delete;
  PushMessages& operator=(const PushMessages&) = delete;

  // Subscribes OnTokenReceived and OnMessageReceived to `source` (which must outlive this
  // object). Only the first call subscribes.
  void StartMessaging(MessagingSource& source);
  // Any thread.
  void OnTokenReceived(const std::string& sender, const std::string& token);
  void OnMessageReceived(const std::string& sender, const PushMessage& message);

  std::string msgtoken() const;
  // Hands the current token to `shareText` (the share sheet's plain-text sharing).
  void shareToken(const std::function<void(std::string)>& shareText) const;

 private:
  mutable std::mutex mutex_;
  std::string msgtoken_ = kNoToken;  // guarded by mutex_
  MessagingSource* source_ = nullptr;
};

}  // namespace services

/*
 * Connects a messaging source to a token guarded by a mutex. StartMessaging subscribes two lambdas
 * that capture this object, the source's thread delivers through them, and readers receive a copy
 * taken under the same lock. The destructor unsubscribes first, while the mutex and token those
 * lambdas use still exist.
 */
#include "services/PushMessages.h"

#include "engine/log.h"

namespace services {

PushMessages::~PushMessages() {
  if (source_) source_->Unsubscribe();
}

void PushMessages::StartMessaging(MessagingSource& source) {
  if (source_) return;
  source_ = &source;
  source.Subscribe([this](const std::string& sender,
                          const std::string& token) { OnTokenReceived(sender, token); },
                   [this](const std::string& sender, const PushMessage& message) {
                     OnMessageReceived(sender, message);
                   });
}

void PushMessages::OnTokenReceived(const std::string& sender, const std::string& token) {
  {
    std::lock_guard lock(mutex_);
    msgtoken_ = token;
  }
  // The token is the device's address for messages: it stays out of the log.
  engine::Log::Info("[PushMessages] registration token received from " + sender);
}

void PushMessages::OnMessageReceived(const std::string& sender, const PushMessage& message) {
  engine::Log::Info("[PushMessages] message from " + sender + ": " + message.title + " / " +
                    message.body);
}

std::string PushMessages::msgtoken() const {
  std::lock_guard lock(mutex_);
  return msgtoken_;
}

void PushMessages::shareToken(const std::function<void(std::string)>& shareText) const {
  // msgtoken() has released the lock before shareText runs, so the callback may read the token
  // again without deadlock.
  if (shareText) shareText(msgtoken());
}

}  // namespace services

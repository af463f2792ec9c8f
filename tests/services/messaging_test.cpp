// Push messages: the token and the messages arrive on the messaging service's thread; the token
// is kept whole for the main thread and never logged, messages are logged, a desktop gives no
// token, and nothing is called once the game's side is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/log.h"
#include "messaging_source.h"
#include "services/PushMessages.h"

using services::PushMessages;
using services_test::ThreadMessagingSource;
using Token = ThreadMessagingSource::Token;
using Message = ThreadMessagingSource::Message;

TEST(Messaging, TheTokenArrivesOnTheServiceThreadAndStaysOutOfTheLog) {
  ThreadMessagingSource source;
  PushMessages messages;
  EXPECT_EQ(messages.msgtoken(), "_xx_");
  engine::Log::Capture log;
  messages.StartMessaging(source);
  messages.StartMessaging(source);
  EXPECT_EQ(source.subscriptions(), 1) << "subscribed once";
  source.Drive({Token{"push-service", "secret-token-1"}, Token{"push-service", "secret-token-2"}});
  source.Join();
  EXPECT_EQ(source.delivered(), 2);
  EXPECT_NE(source.handlerThread(), std::this_thread::get_id());
  EXPECT_EQ(source.handlerThread(), source.workerThread());
  EXPECT_EQ(messages.msgtoken(), "secret-token-2") << "the newest token replaces the old";
  EXPECT_TRUE(log.Contains("push-service"));
  EXPECT_FALSE(log.Contains("secret-token"));
}

TEST(Messaging, AMessageIsLoggedWithSenderTitleAndBodyAndChangesNothing) {
  ThreadMessagingSource source;
  PushMessages messages;
  messages.StartMessaging(source);
  engine::Log::Capture log;
  source.Drive({Message{"news", {"آية اليوم", "اقرأ آية الكرسي", {{"level", "002255"}}}}});
  source.Join();
  EXPECT_TRUE(log.Contains("news"));
  EXPECT_TRUE(log.Contains("آية اليوم"));
  EXPECT_TRUE(log.Contains("اقرأ آية الكرسي"));
  EXPECT_EQ(messages.msgtoken(), "_xx_");
}

// The handoff itself: the main thread reads the token while the service thread renews it again
// and again. Every read is a whole token, and they only move forward. Run under ThreadSanitizer
// this also checks that the two threads never touch the token unguarded.
TEST(Messaging, TheMainThreadReadsEitherTheOldOrTheNewTokenWhole) {
  ThreadMessagingSource source;
  PushMessages messages;
  messages.StartMessaging(source);
  std::vector<ThreadMessagingSource::Event> renewals;
  const std::string tail(200, 'x');  // long enough that a torn copy would show
  for (int i = 0; i < 3000; ++i) renewals.push_back(Token{"push", std::to_string(i) + "-" + tail});
  source.Drive(std::move(renewals));
  int last = -1, reads = 0;
  while (source.delivered() < 3000) {
    const std::string t = messages.msgtoken();
    ++reads;
    if (t == PushMessages::kNoToken) {
      EXPECT_EQ(last, -1);
      continue;
    }
    const size_t dash = t.find('-');
    ASSERT_NE(dash, std::string::npos) << t;
    ASSERT_EQ(t.substr(dash + 1), tail);
    const int n = std::stoi(t.substr(0, dash));
    ASSERT_GE(n, last);
    last = n;
  }
  source.Join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(messages.msgtoken(), "2999-" + tail);
}

TEST(Messaging, NoHandlerRunsOnceTheGameSideIsGone) {
  ThreadMessagingSource source;
  {
    PushMessages messages;
    messages.StartMessaging(source);
    source.Drive({Token{"push", "a"}});
    source.Join();
  }
  source.Drive({Token{"push", "b"}, Message{"push", {"t", "b", {}}}});
  source.Join();
  EXPECT_EQ(source.delivered(), 1);
}

TEST(Messaging, ADesktopHasNoPushServiceAndGivesNoToken) {
  services::DesktopMessagingSource desktop;
  PushMessages messages;
  messages.StartMessaging(desktop);
  EXPECT_EQ(messages.msgtoken(), "_xx_");
}

TEST(Messaging, ShareTokenSharesTheCurrentTokenAsText) {
  ThreadMessagingSource source;
  PushMessages messages;
  std::vector<std::string> shared;
  auto share = [&](std::string text) { shared.push_back(std::move(text)); };
  messages.shareToken(share);
  messages.StartMessaging(source);
  source.Drive({Token{"push", "tok-7"}});
  source.Join();
  messages.shareToken(share);
  EXPECT_EQ(shared, (std::vector<std::string>{"_xx_", "tok-7"}));
}

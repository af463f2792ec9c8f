// The "update" popup: the continue button and the back key only when the update is not
// forced, closing, and the store address handed to the link opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frame.h"
#include "engine/log.h"
#include "engine/rtl_text.h"
#include "screens/UpdateMessage.h"

using screens::UpdateMessage;

namespace {

// The fixture builds the real popup under a real manager and swaps its two outward calls for
// recorders. A test picks the forced or optional form, acts through a click, a tap or the manager,
// then reads the popup's state, opened or toldCannotOpen.
class UpdateMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = scene.CreateObject("popups")->AddComponent<PopUpFrameWork::PopupManager>();
    popup = screens::BuildUpdateMessage(&scene.root());
    manager->popupInfos.push_back({UpdateMessage::kPopupId, popup});
    // The address is recorded before the result is returned, so a failing opener still leaves an
    // entry, while an address refused earlier leaves none.
    popup->openStore = [this](const std::string& address) {
      opened.push_back(address);
      return openerWorks;
    };
    popup->tellCannotOpen = [this] { ++toldCannotOpen; };
    scene.Frame(kFrame);
  }
  void ShowWith(bool force) {
    // Setup comes before Show, so the popup opens with its text and buttons already chosen.
    popup->Setup(force);
    manager->Show(UpdateMessage::kPopupId);
    // Thirty frames let the opening run on, so that positions read and taps made afterwards meet
    // the buttons in place.
    for (int i = 0; i < 30; ++i) scene.Frame(kFrame);
  }
  // The text box must carry an ArabicShapedText, as the pointer is used unchecked.
  std::string BodyText() const {
    return popup->bodyTextBox->GetComponent<engine::ArabicShapedText>()->fixedText;
  }

  engine::Scene scene;
  PopUpFrameWork::PopupManager* manager = nullptr;
  UpdateMessage* popup = nullptr;
  std::vector<std::string> opened;
  // Read at each call, so a test can make the opener fail midway without replacing it.
  bool openerWorks = true;
  int toldCannotOpen = 0;
};

}  // namespace

TEST_F(UpdateMessageTest, BuiltHiddenWithBothButtons) {
  EXPECT_FALSE(popup->gameObject().activeSelf());
  ASSERT_TRUE(popup->continueButton);
  ASSERT_TRUE(popup->updateButton);
  ASSERT_TRUE(popup->bodyTextBox);
  // The literal pins the id's value: SetUp registers with the constant, so a changed kPopupId
  // fails here.
  EXPECT_EQ(manager->GetPopupById("update"), popup);
}

TEST_F(UpdateMessageTest, ForcedUpdateHasNoWayOut) {
  ShowWith(true);
  EXPECT_TRUE(popup->isShowing);
  EXPECT_FALSE(popup->continueButton->gameObject().activeSelf());
  EXPECT_TRUE(popup->updateButton->gameObject().activeInHierarchy());
  // Alone, the update button stands in the middle of the panel.
  EXPECT_NEAR(popup->updateButton->gameObject().CanvasPosition().x,
              popup->gameObject().CanvasPosition().x, 0.5f);
  EXPECT_EQ(BodyText(), popup->forcedUpdateText);
  manager->CloseActivePopup();  // the back key
  scene.Frame(kFrame);
  EXPECT_TRUE(popup->isShowing);
}

TEST_F(UpdateMessageTest, OptionalUpdateCanBeContinuedPast) {
  ShowWith(false);
  ASSERT_TRUE(popup->continueButton->gameObject().activeInHierarchy());
  EXPECT_EQ(BodyText(), popup->optionalUpdateText);
  // Both start at the opposite of what is expected, so the checks pass only if the callback ran
  // and was handed false.
  bool closed = false, cancelled = true;
  popup->callback = [&](bool c, const PopUpFrameWork::PopupData&) {
    closed = true;
    cancelled = c;
  };
  popup->continueButton->Click();
  // Checked with no frame in between: the popup stops showing at the click itself, while its
  // object is only required to be inactive after the frames below.
  EXPECT_FALSE(popup->isShowing);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(cancelled);
  for (int i = 0; i < 30; ++i) scene.Frame(kFrame);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(UpdateMessageTest, TappingContinueClosesAndForcedTapsGoNowhere) {
  ShowWith(true);
  // Taken while the button is hidden and used again after Setup(false), so the continue button
  // must cover the same spot in both forms.
  const engine::Vec2 where = popup->continueButton->gameObject().CanvasPosition();
  auto tap = [&] {
    scene.events().QueueDown(where);
    scene.events().QueueUp(where);
    scene.Frame(kFrame);
  };
  tap();  // the button is hidden: the backdrop takes the tap
  EXPECT_TRUE(popup->isShowing);
  // Setup also takes effect on a popup that is already open, without another Show.
  popup->Setup(false);
  tap();
  EXPECT_FALSE(popup->isShowing);
}

TEST_F(UpdateMessageTest, BackKeyClosesAnOptionalUpdate) {
  ShowWith(false);
  manager->CloseActivePopup();
  EXPECT_FALSE(popup->isShowing);
}

TEST_F(UpdateMessageTest, SetupAgainTurnsAForcedMessageOptional) {
  popup->Setup(true);
  popup->Setup(false);
  // The popup was never shown here, so the button's own flag is checked and not its state in the
  // hierarchy.
  EXPECT_TRUE(popup->continueButton->gameObject().activeSelf());
  // The two buttons side by side again, the update button on the right.
  EXPECT_GT(popup->updateButton->gameObject().CanvasPosition().x,
            popup->continueButton->gameObject().CanvasPosition().x +
                popup->continueButton->gameObject().Size().x);
  EXPECT_TRUE(popup->canAndroidBackClosePopup);
  EXPECT_FALSE(popup->forceUpdate);
}

TEST_F(UpdateMessageTest, UpdateButtonOpensOnlyWebAddresses) {
  ShowWith(true);
  popup->storeAddress = "https://example.org/hexaya";
  popup->updateButton->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/hexaya"}));
  EXPECT_TRUE(popup->isShowing);  // a forced message stays while the store opens

  engine::Log::Capture log;
  popup->storeAddress = "file:///etc/passwd";
  popup->updateButton->Click();
  // Still one entry, from the first click: the file address never reached the opener.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(log.Contains("[UpdateMessage]"));
}

TEST_F(UpdateMessageTest, AStorePageThatCannotBeOpenedIsToldToThePlayer) {
  ShowWith(false);
  popup->storeAddress = "https://example.org/hexaya";
  popup->updateButton->Click();
  EXPECT_EQ(toldCannotOpen, 0) << "opened";

  struct Case {
    const char* address;
    bool openerWorks;
  };
  // No store page yet, a refused address, an opener that fails.
  for (Case c : {Case{"", true}, Case{"file:///etc/passwd", true},
                 Case{"https://example.org/hexaya", false}}) {
    SCOPED_TRACE(c.address);
    // Each case must add exactly one notice to the running count, so it goes 0, 1, 2, 3 over the
    // three.
    const int before = toldCannotOpen;
    popup->storeAddress = c.address;
    openerWorks = c.openerWorks;
    popup->updateButton->Click();
    EXPECT_EQ(toldCannotOpen, before + 1);
  }
  EXPECT_TRUE(popup->isShowing);
}

TEST(UpdateMessageAddress, AllowListTable) {
  struct Case {
    const char* address;
    bool ok;
  };
  // The scheme matches in either case, something must follow it, and a leading space is enough to
  // refuse the address.
  const Case cases[] = {{"https://example.org/app", true},
                        {"HTTPS://example.org", true},
                        {"http://example.org", true},
                        {"https://", false},
                        {"", false},
                        {"file:///tmp/x", false},
                        {"javascript:alert(1)", false},
                        {"intent://x", false},
                        {"example.org", false},
                        {" https://example.org", false}};
  for (const Case& c : cases)
    EXPECT_EQ(UpdateMessage::IsOpenableAddress(c.address), c.ok) << c.address;
}

TEST(UpdateMessageNoOpener, UpdateWithoutOpenerIsLogged) {
  engine::Scene scene;
  UpdateMessage* popup = screens::BuildUpdateMessage(&scene.root());
  // A valid web address, so the logged message comes from the unset opener and not from a refused
  // address.
  popup->storeAddress = "https://example.org";
  engine::Log::Capture log;
  popup->OnEventUpdate();
  EXPECT_TRUE(log.Contains("no link opener"));
}

// The game started and sitting on its menu has not opened libcurl: its clients are made at
// start, but the library comes with the first request.
#include "engine/loaded_libraries.h"
#include "game_run_fixture.h"

namespace app_test {
namespace {

using LazyLibrariesTest = GameRunTest;

TEST_F(LazyLibrariesTest, TheMenuIsReachedWithoutLibcurl) {
  using testing_libraries::Require;
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  EXPECT_EXIT(
      {
        auto run = Start();
        Require(run->built, "the game was not built");
        Require(run->driver->WaitForStart() && run->driver->ReachMenu(), "no menu");
        run->driver->Frames(30);
        Require(!testing_libraries::Loaded("libcurl.so"), "libcurl is loaded on the menu");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app_test

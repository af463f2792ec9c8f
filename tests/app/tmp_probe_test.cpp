/*
 * Starts the game, sends one Tab and then five Enter presses, and prints after each the current
 * screen, the focused object and the focus targets with their centres. Its one assertion is that
 * the start finishes.
 */
#include "engine/focus.h"
#include "game_run_fixture.h"
namespace app_test {
TEST_F(GameRunTest, TmpProbe) {
  auto run = Start();
  ASSERT_TRUE(run->driver->WaitForStart());
  run->driver->Frames(20);
  auto& f = engine::FocusOf(*run->scene);
  auto key = [&](engine::Key k) { run->scene->events().QueueKey(k); run->driver->Frames(10);
    std::cerr << "screen " << run->driver->CurrentScreen() << " focused " << (f.Focused() ? f.Focused()->name() : "none") << "\n";
    for (auto& t : f.Targets()) std::cerr << "  T " << t.object->name() << " " << t.Centre().x << "," << t.Centre().y << "\n";
  };
  key(engine::Key::Tab);
  key(engine::Key::Enter);
  key(engine::Key::Enter);
  key(engine::Key::Enter);
  key(engine::Key::Enter);
  key(engine::Key::Enter);
}
}

// Drawing the real game's screens into the offscreen (software) renderer at the window's size,
// 540 x 960: the menu, the game screen on 2:255 with its board open, and the levels screen.
// The still screens are drawn whole once per iteration; the drag and the bot's play run whole
// frames as the window does.
//
// Counters per frame: geometry submissions to SDL (draws), textures uploaded (uploads), the
// pixels covered by the triangles drawn (fill) and the pixels drawn again (redrawn), both in
// screens (1.0 is every pixel once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game_driver.h"
#include "app/game_scene.h"
#include "board/TesselContainerManager.h"
#include "engine/kvstore.h"
#include "engine/log.h"
#include "engine/network.h"
#include "engine/platform/offscreen.h"
#include "engine/scene.h"
#include "level/GameManager.h"
#include "level/LevelBot.h"
#include "screens/SettingsPopup.h"
#include "screens/WinPopup.h"
#include "ui/screen_obj.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

// Passes the drawing on and adds up the area of its triangles.
class CoverageRenderer : public engine::Renderer {
 public:
  explicit CoverageRenderer(engine::Renderer& target) : target_(target) {}
  void BeginFrame(engine::Color clear) override { target_.BeginFrame(clear); }
  void DrawTriangles(const engine::Texture* texture, const std::vector<engine::Vertex>& v,
                     const std::vector<int>& idx) override {
    const engine::CanvasMapping m = target_.mapping();
    const float s = m.Scale();
    double area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      engine::Vec2 a = v[size_t(idx[i])].pos, b = v[size_t(idx[i + 1])].pos,
                   c = v[size_t(idx[i + 2])].pos;
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    pixels += area * s * s;
    target_.DrawTriangles(texture, v, idx);
  }
  void SetClip(const engine::ClipRect& clip) override { target_.SetClip(clip); }
  void EndFrame() override { target_.EndFrame(); }
  engine::CanvasMapping mapping() const override { return target_.mapping(); }
  double pixels = 0;

 private:
  engine::Renderer& target_;
};

// The game on a fresh data folder, started and on the menu.
struct Game {
  Game()
      : dir(fs::temp_directory_path() /
            ("hexaya_bench_draw_" + std::to_string(std::random_device{}()))),
        store(dir / "prefs.json"),
        session({dir, &store, nullptr, &network}) {
    scene = std::make_unique<engine::Scene>();
    scene->random().Seed(11);
    std::string error;
    if (!session.Build(*scene, &error)) {
      failure = error;
      return;
    }
    driver = std::make_unique<hexaya::GameDriver>(*scene, session);
    if (!driver->WaitForStart() || !driver->ReachMenu()) failure = "the menu did not show";
  }
  ~Game() {
    driver.reset();
    scene.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  engine::FixedNetworkReachability network{true};
  engine::KeyValueStore store;
  hexaya::GameSession session;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<hexaya::GameDriver> driver;
  std::string failure;
};

// How a frame is sent to SDL: every draw on its own (the offscreen stills), runs of one texture
// as one submission, or the window's way (batched, and only what changed drawn again).
enum class Mode { Whole, Batched, Kept };

void Configure(engine::SdlRenderer& r, Mode mode) {
  r.SetBatching(mode != Mode::Whole);
  if (mode == Mode::Kept) r.SetRetained(true);
}

void Report(benchmark::State& state, engine::SdlRenderer& r, double draws, double pixels,
            double redrawn, uint64_t uploadsBefore) {
  const double n = double(state.iterations());
  state.counters["draws"] = draws / n;
  state.counters["uploads"] = double(r.TextureUploads() - uploadsBefore) / n;
  if (pixels > 0) state.counters["fill"] = pixels / n / (kWidth * kHeight);
  state.counters["redrawn"] = redrawn / n / (kWidth * kHeight);
}

// Draws the still screen once per iteration, whole (the kept picture is dropped each time, as
// after an exposed window).
void DrawFrames(benchmark::State& state, Game& game, Mode mode) {
  if (!game.failure.empty()) {
    state.SkipWithError(game.failure.c_str());
    return;
  }
  game.driver->Frames(40);  // transitions over
  engine::OffscreenCanvas canvas(kWidth, kHeight, game.scene->canvasSize());
  engine::SdlRenderer& r = canvas.renderer();
  Configure(r, mode);
  engine::Scene& scene = *game.scene;
  scene.screenSize = {float(kWidth), float(kHeight)};
  CoverageRenderer coverage(r);
  scene.Draw(coverage);  // the first frame uploads what it needs
  const uint64_t uploadsBefore = r.TextureUploads();
  double draws = 0, pixels = 0, redrawn = 0;
  for (auto _ : state) {
    coverage.pixels = 0;
    r.Invalidate(/*contentsLost=*/true);
    scene.Draw(coverage);
    draws += double(r.DrawCallsThisFrame());
    pixels += coverage.pixels;
    redrawn += double(r.PixelsRedrawnLastFrame());
  }
  Report(state, r, draws, pixels, redrawn, uploadsBefore);
}

bool OpenGameScreen(Game& game) {
  if (!game.failure.empty()) return false;
  game.session.objects().gameManager->GetDataInGame().randomLevels = true;  // no sura message
  game.session.SetUpGame("002255", false, false);
  game.session.objects().screens->Show(hexaya::kGameScreen);
  if (!game.driver->RunUntil([&] { return game.driver->bot().BoardReady(); }, 30))
    game.failure = "the board did not open";
  return game.failure.empty();
}

void BM_DrawMenu(benchmark::State& state, Mode mode) {
  Game game;
  DrawFrames(state, game, mode);
}
BENCHMARK_CAPTURE(BM_DrawMenu, whole, Mode::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawMenu, batched, Mode::Batched)->Unit(benchmark::kMillisecond);

void BM_DrawGameScreen(benchmark::State& state, Mode mode) {
  Game game;
  OpenGameScreen(game);
  DrawFrames(state, game, mode);
}
BENCHMARK_CAPTURE(BM_DrawGameScreen, whole, Mode::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawGameScreen, batched, Mode::Batched)->Unit(benchmark::kMillisecond);

void BM_DrawLevelsScreen(benchmark::State& state, Mode mode) {
  Game game;
  if (game.failure.empty()) {
    game.session.objects().settings->OnEventChapter();
    game.driver->Frames(2);
    if (game.driver->CurrentScreen() != "levels") game.failure = "the levels screen did not show";
  }
  DrawFrames(state, game, mode);
}
BENCHMARK_CAPTURE(BM_DrawLevelsScreen, whole, Mode::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawLevelsScreen, batched, Mode::Batched)->Unit(benchmark::kMillisecond);

// A whole frame of the game screen (input, update, draw) while a finger held on the board goes
// back and forth between two neighbouring cells: the selection grows and shrinks every frame.
void BM_GameScreenDragFrame(benchmark::State& state, Mode mode) {
  Game game;
  if (!OpenGameScreen(game)) {
    state.SkipWithError(game.failure.c_str());
    return;
  }
  game.driver->Frames(40);
  auto* manager = game.scene->FindObjectOfType<board::TesselContainerManager>();
  const auto paths = level::LevelBot::OpenWordPaths(*manager->GetCurrentTesselLayer());
  if (paths.empty() || paths.front().size() < 2) {
    state.SkipWithError("no word of two cells on the board");
    return;
  }
  const engine::Vec2 from = hexaya::CanvasCentre(paths.front()[0]->gameObject());
  const engine::Vec2 to = hexaya::CanvasCentre(paths.front()[1]->gameObject());
  engine::OffscreenCanvas canvas(kWidth, kHeight, game.scene->canvasSize());
  engine::SdlRenderer& r = canvas.renderer();
  Configure(r, mode);
  engine::Scene& scene = *game.scene;
  scene.screenSize = {float(kWidth), float(kHeight)};
  scene.events().QueueDown(from);
  for (int i = 0; i < 30; ++i) scene.Frame(1.0f / 60, &r);  // the press settles
  const uint64_t uploadsBefore = r.TextureUploads();
  double draws = 0, redrawn = 0;
  bool there = false;
  for (auto _ : state) {
    there = !there;
    scene.events().QueueMove(there ? to : from);
    scene.Frame(1.0f / 60, &r);
    draws += double(r.DrawCallsThisFrame());
    redrawn += double(r.PixelsRedrawnLastFrame());
  }
  scene.events().QueueUp(from);
  Report(state, r, draws, 0, redrawn, uploadsBefore);
}
BENCHMARK_CAPTURE(BM_GameScreenDragFrame, whole, Mode::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameScreenDragFrame, kept, Mode::Kept)->Unit(benchmark::kMillisecond);

// The pointer bot plays 2:255 from its set-up to the win, every frame drawn: drags, found words
// flying to their tiles, boards handing over. Time and counters are per frame.
void BM_BotPlaysLevelDrawn(benchmark::State& state, Mode mode) {
  Game game;
  if (!game.failure.empty()) {
    state.SkipWithError(game.failure.c_str());
    return;
  }
  engine::Scene& scene = *game.scene;
  level::GameManager& gm = *game.session.objects().gameManager;
  gm.GetDataInGame().randomLevels = true;  // no sura message
  gm.GetDataInGame().diffLevel = 3;
  scene.screenSize = {float(kWidth), float(kHeight)};
  engine::OffscreenCanvas canvas(kWidth, kHeight, scene.canvasSize());
  engine::SdlRenderer& r = canvas.renderer();
  Configure(r, mode);
  level::LevelBot bot(scene, gm, 1.0f / 60);
  double draws = 0, redrawn = 0, frames = 0, playMs = 0;
  bot.onFrame = [&] {
    scene.Draw(r);
    draws += double(r.DrawCallsThisFrame());
    redrawn += double(r.PixelsRedrawnLastFrame());
    ++frames;
  };
  for (auto _ : state) {
    state.PauseTiming();
    if (game.session.objects().win->isShowing) game.session.objects().win->Hide(false);
    game.session.SetUpGame("002255", false, false);
    game.session.objects().screens->Show(hexaya::kGameScreen);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    level::LevelBot::Result result = bot.PlayToWin();
    playMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!result.won) {
      state.SkipWithError(("no win: " + result.failure).c_str());
      return;
    }
  }
  state.counters["frames"] = frames / double(state.iterations());
  state.counters["ms_per_frame"] = playMs / frames;
  state.counters["draws"] = draws / frames;
  state.counters["redrawn"] = redrawn / frames / (kWidth * kHeight);
}
BENCHMARK_CAPTURE(BM_BotPlaysLevelDrawn, whole, Mode::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotPlaysLevelDrawn, kept, Mode::Kept)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::Log::Level::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

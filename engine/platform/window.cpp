#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/platform/input.h"
#include "engine/platform/keyboard_layout.h"
#include "engine/platform/run_loop.h"
#include "engine/platform/sdl_renderer.h"
#include "engine/scene.h"

namespace engine {
namespace {

struct WindowState {
  Scene& scene;
  InputTranslator input;
  SDL_Window* window;
  SdlRenderer& renderer;
  bool closed = false;
  bool minimized = false;
  WindowPlacement placement;  // the windowed placement, kept while fullscreen
  std::function<void(const WindowPlacement&)> placementChanged;
  bool placeAgain = false;  // a saved position to take again once the window is framed
  // The Arabic (101) letters of the last key pressed: typed instead of the text a Latin
  // layout makes of it.
  std::string keyLetters;
};

void ToggleFullscreen(WindowState& s);

Key KeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    default:
      break;
  }
  // The digit keys by place: an Arabic layout may type Arabic-Indic digits on them.
  switch (k.scancode) {
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
      return Key::Digit1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
      return Key::Digit2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
      return Key::Digit3;
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_KP_4:
      return Key::Digit4;
    default:
      return Key::None;
  }
}

void KeyDown(WindowState& s, const SDL_KeyboardEvent& e) {
  const bool shift = (e.keysym.mod & KMOD_SHIFT) != 0;
  s.keyLetters = Arabic101Letters(int(e.keysym.scancode), shift);
  if (e.keysym.sym == SDLK_F11) {
    if (!e.repeat) ToggleFullscreen(s);
    return;
  }
  const Key key = KeyOf(e.keysym);
  if (key == Key::None) return;
  // Held keys repeat only where repeating means something: moving and taking letters off.
  const bool repeats = key == Key::Tab || key == Key::Left || key == Key::Right || key == Key::Up ||
                       key == Key::Down || key == Key::Backspace;
  if (e.repeat && !repeats) return;
  s.scene.events().QueueKey(key, shift);
}

void TextInput(WindowState& s, const char* text) {
  const std::string typed = text;
  if (HasArabicLetter(typed))
    s.scene.events().QueueText(typed);
  else if (!s.keyLetters.empty())
    s.scene.events().QueueText(s.keyLetters);
  s.keyLetters.clear();
}

// The windowed position and size, unless the window fills the screen; then the kept ones.
void TrackPlacement(WindowState& s) {
  const bool fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  WindowPlacement p = s.placement;
  p.fullscreen = fullscreen;
  if (!fullscreen) {
    SDL_GetWindowPosition(s.window, &p.x, &p.y);
    SDL_GetWindowSize(s.window, &p.width, &p.height);
  }
  if (p == s.placement) return;
  s.placement = p;
  if (s.placementChanged) s.placementChanged(p);
}

void ToggleFullscreen(WindowState& s) {
  const bool fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(s.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warning(std::string("window: cannot change fullscreen: ") + SDL_GetError());
  TrackPlacement(s);
}

// The saved placement when some display shows enough of it to take hold of, else centred.
WindowPlacement StartPlacement(const WindowOptions& options) {
  WindowPlacement centred{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), options.width,
                          options.height, false};
  if (!options.placement) return centred;
  WindowPlacement p = *options.placement;
  p.width = std::clamp(p.width, 120, 16384);
  p.height = std::clamp(p.height, 120, 16384);
  const SDL_Rect grip{p.x, p.y, std::min(p.width, 100), 40};  // the title bar's corner
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_HasIntersection(&grip, &bounds)) return p;
  }
  centred.width = p.width;
  centred.height = p.height;
  centred.fullscreen = p.fullscreen;
  return centred;
}

void UpdateSize(WindowState& s) {
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  s.scene.screenSize = {float(w), float(h)};
  s.input.SetWindowSize(s.scene.screenSize);
}

void HandleWindowEvent(WindowState& s, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateSize(s);
      s.renderer.Invalidate();
      TrackPlacement(s);
      break;
    case SDL_WINDOWEVENT_MOVED:
      // The window manager's frame pushed the window off its saved place: back there, now that
      // the frame's size is known.
      if (s.placeAgain) {
        s.placeAgain = false;
        int x = 0, y = 0;
        SDL_GetWindowPosition(s.window, &x, &y);
        if (x != s.placement.x || y != s.placement.y) {
          SDL_SetWindowPosition(s.window, s.placement.x, s.placement.y);
          break;
        }
      }
      TrackPlacement(s);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      s.renderer.Invalidate();  // what the window showed may be gone: present the next frame
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      s.scene.NotifyFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      s.scene.NotifyFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!s.minimized) s.scene.NotifyPause(true);
      s.minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (s.minimized) s.scene.NotifyPause(false);
      s.minimized = false;
      s.renderer.Invalidate();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      s.closed = true;
      break;
    default:
      break;
  }
}

void HandleEvent(WindowState& s, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      s.closed = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(s, e.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      s.renderer.Invalidate(/*contentsLost=*/true);
      break;
    case SDL_KEYDOWN:
      KeyDown(s, e.key);
      break;
    case SDL_TEXTINPUT:
      TextInput(s, e.text.text);
      break;
    // Touch is taken from the finger events; the mouse events SDL makes up from them would
    // press a second time.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        s.input.MouseDown({float(e.button.x), float(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        s.input.MouseUp({float(e.button.x), float(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        s.input.MouseMove({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        s.input.MouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                       : e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
      s.input.FingerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERMOTION:
      s.input.FingerMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERUP:
      s.input.FingerUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    default:
      break;
  }
}

}  // namespace

int RunWindow(Scene& scene, const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("window: cannot start the video system: ") + SDL_GetError());
    return 1;
  }
  const WindowPlacement start = StartPlacement(options);
  SDL_Window* window = SDL_CreateWindow(
      options.title.c_str(), start.x, start.y, start.width, start.height,
      SDL_WINDOW_RESIZABLE | (start.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window) {
    Log::Error(std::string("window: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  SDL_Renderer* sdl =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) {
    Log::Info(std::string("window: no accelerated renderer (") + SDL_GetError() +
              "); drawing in software");
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl) {
    Log::Error(std::string("window: cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  int refreshHz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                      ? mode.refresh_rate
                      : 60;
  Log::Info(std::string("window: renderer ") + (info.name ? info.name : "?") +
            (vsync ? ", vsync at " + std::to_string(refreshHz) + " Hz" : ", no vsync"));
  // Some drivers report vsync and do not wait (virtual displays); a frame that ends well
  // before the next refresh waits out the rest itself, so the loop never spins.
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 minFrameTicks = vsync ? Uint64(double(frequency) * 0.9 / refreshHz) : frequency / 60;

  if (options.beforeFirstFrame && !options.beforeFirstFrame()) {
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kWindowDeclined;
  }
  {
    SdlRenderer renderer(sdl, scene.canvasSize(), /*presentOnEnd=*/true);
    // Only the draws that changed are drawn again, into a kept picture.
    renderer.SetRetained(true);
    WindowState state{scene,
                      InputTranslator(scene),
                      window,
                      renderer,
                      false,
                      false,
                      start,
                      options.placementChanged,
                      start.x != int(SDL_WINDOWPOS_CENTERED),
                      {}};
    UpdateSize(state);
    if (!state.placeAgain) TrackPlacement(state);
    // Letters typed on the board come as text, in the desktop's keyboard layout.
    SDL_StartTextInput();
    // A task posted from a worker or a change marked from outside wakes an idle wait.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != Uint32(-1))
      scene.SetWakeHook([wakeEvent] {
        SDL_Event wake{};
        wake.type = wakeEvent;
        SDL_PushEvent(&wake);
      });
    FrameStats stats;
    const bool measuring = options.statsSeconds >= 0;
    const float nominalDt = 1.0f / float(refreshHz);
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = nominalDt;  // the first frame has no measured length
    bool woken = true;     // an event came since the last frame (and the first frame is due)
    bool presentedOnce = false;
    while (!scene.quitRequested && !state.closed) {
      if (options.poll) options.poll();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        HandleEvent(state, e);
        woken = true;
      }
      if (state.closed || (measuring && stats.started() && stats.Elapsed() >= options.statsSeconds))
        break;
      // Idle: nothing would change on screen, so wait for an event, the scene's next timer or
      // the next poll. Game time moves on by the wait; frame time does not count it.
      const double idle = options.idleWait && !woken ? scene.IdleSeconds() : 0;
      if (idle > 0) {
        double wait = std::min(idle, 3600.0);
        if (options.poll) wait = std::min(wait, double(options.pollSeconds));
        if (measuring) wait = std::min(wait, std::max(0.0, options.statsSeconds - stats.Elapsed()));
        const Uint64 before = SDL_GetPerformanceCounter();
        if (SDL_WaitEventTimeout(&e, int(std::ceil(wait * 1000)))) {
          HandleEvent(state, e);
          woken = true;
        }
        const Uint64 waited = SDL_GetPerformanceCounter() - before;
        scene.SkipIdleTime(double(waited) / double(frequency));
        last += waited;
        dt = nominalDt;  // the frame after a wait is an ordinary frame
        continue;
      }
      woken = false;
      stats.FrameBegin();
      scene.Frame(dt, &renderer);
      stats.FrameEnd(renderer.PresentedLastFrame(), renderer.DrawCallsThisFrame());
      if (!presentedOnce && renderer.PresentedLastFrame()) {
        presentedOnce = true;
        if (options.onFirstPresent) options.onFirstPresent();
      }

      Uint64 now = SDL_GetPerformanceCounter();
      if (now - last < minFrameTicks) {
        SDL_Delay(Uint32((minFrameTicks - (now - last)) * 1000 / frequency));
        now = SDL_GetPerformanceCounter();
      }
      dt = std::clamp(float(double(now - last) / double(frequency)), 0.0f, options.maxFrameSeconds);
      last = now;
    }
    scene.SetWakeHook({});
    if (options.stats) *options.stats = stats.Summary();
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

}  // namespace engine

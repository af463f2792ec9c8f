/* The yardstick of bench/compare_empty_window.sh: an SDL window of the game's size that only
 * clears and presents, 60 frames a second, for --seconds N after its first present; then the
 * same JSON line as hexaya --frame-stats. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

/* The clock chosen decides the meaning: monotonic for intervals, process CPU time for work done,
   real time for the epoch stamp. */
static double Now(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}
/* A high-water mark that never falls, in kilobytes on Linux. */
static long PeakRssKb(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}
/* Compares instead of subtracting: a difference such as 0.7 - 0.2 would become 0 as an int and
   make unequal times look equal. */
static int Cmp(const void* a, const void* b) {
  float x = *(const float*)a, y = *(const float*)b;
  return x < y ? -1 : x > y;
}
/* Nearest rank, sorting v in place. With n = 600 and p = 0.99 the index is (int)(593.01 + 0.5) =
   593. No samples give 0. */
static double Pct(float* v, int n, double p) {
  if (n == 0) return 0;
  qsort(v, (size_t)n, sizeof *v, Cmp);
  return v[(int)(p * (n - 1) + 0.5)];
}

int main(int argc, char** argv) {
  double seconds = argc > 2 && strcmp(argv[1], "--seconds") == 0 ? atof(argv[2]) : 10;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                   960, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r =
      w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : NULL;
  if (!r) return 1;
  SDL_RenderSetLogicalSize(r, 1080, 1920);
  /* Room for 70 samples a second plus 16, so 10 s gives 716 where about 600 are expected. Samples
     past the end are dropped. */
  int cap = (int)(seconds * 70) + 16, n = 0;
  float* cpu = malloc(sizeof(float) * (size_t)cap);
  float* wall = malloc(sizeof(float) * (size_t)cap);
  double start = 0, startCpu = 0, firstEpochMs = 0;
  long firstRss = 0;
  for (int quit = 0, frames = 0; !quit; ++frames) {
    double t0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    for (SDL_Event e; SDL_PollEvent(&e);) quit |= e.type == SDL_QUIT;
    SDL_SetRenderDrawColor(r, 16, 36, 31, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    double t1 = Now(CLOCK_MONOTONIC), c1 = Now(CLOCK_PROCESS_CPUTIME_ID);
    /* The first present only sets the origins, so its cost enters neither the samples nor the
       per-second figure. */
    if (frames == 0) {
      start = t1;
      startCpu = c1;
      firstEpochMs = Now(CLOCK_REALTIME) * 1000;
      firstRss = PeakRssKb();
    } else if (n < cap) {
      cpu[n] = (float)((c1 - c0) * 1000);
      wall[n++] = (float)((t1 - t0) * 1000);
    }
    /* Vsync that does not wait (a virtual display) must not make this a busy loop. */
    double left = 1.0 / 60 - (Now(CLOCK_MONOTONIC) - t0);
    /* Truncated to whole milliseconds, so 16.2 ms left waits 16. The samples were taken before
       this wait and leave it out. */
    if (left > 0) SDL_Delay((Uint32)(left * 1000));
    if (Now(CLOCK_MONOTONIC) - start >= seconds) quit = 1;
  }
  double elapsed = Now(CLOCK_MONOTONIC) - start;
  /* Covers the whole process since the first present, including work between samples such as the
     delay calls. */
  double cpuPerSecond = (Now(CLOCK_PROCESS_CPUTIME_ID) - startCpu) * 1000 / elapsed;
  /* The n + 1 adds back the first frame, which stored no sample. */
  printf(
      "{\"seconds\":%.3f,\"frames_presented\":%d,\"cpu_ms_per_second\":%.3f,"
      "\"cpu_ms_per_frame_p50\":%.3f,\"cpu_ms_per_frame_p99\":%.3f,"
      "\"draw_calls_per_frame_p50\":0.0,\"wall_ms_per_frame_p99\":%.3f,\"peak_rss_kb\":%ld,"
      "\"first_present_epoch_ms\":%.3f,\"first_present_peak_rss_kb\":%ld}\n",
      elapsed, n + 1, cpuPerSecond, Pct(cpu, n, 0.5), Pct(cpu, n, 0.99), Pct(wall, n, 0.99),
      PeakRssKb(), firstEpochMs, firstRss);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

// Frame statistics of a window run: process CPU and wall time per presented frame, draw calls,
// and the peak memory, summarised as one JSON line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FrameStatsSummary {
  double seconds = 0;  // from the first present to the end of the run
  uint64_t framesPresented = 0;
  // The per-frame figures cover every frame run after the first present, presented or not.
  double cpuMsPerSecond = 0;  // the whole process, every thread (the driver's too)
  double cpuMsPerFrameP50 = 0, cpuMsPerFrameP99 = 0;
  double drawCallsPerFrameP50 = 0;
  double wallMsPerFrameP99 = 0;  // from the start of a frame to the end of its present
  long peakRssKb = 0;
  // When the first frame was presented (Unix time) and the peak memory by then, so that a
  // caller who noted its own start can tell the time to the first picture.
  double firstPresentEpochMs = 0;
  long firstPresentPeakRssKb = 0;
};

// {"seconds", "frames_presented", "cpu_ms_per_second", "cpu_ms_per_frame_p50",
//  "cpu_ms_per_frame_p99", "draw_calls_per_frame_p50", "wall_ms_per_frame_p99", "peak_rss_kb",
//  "first_present_epoch_ms", "first_present_peak_rss_kb"} on one line.
std::string FrameStatsJson(const FrameStatsSummary& s);

// Collects the samples. The run starts with the first present.
class FrameStats {
 public:
  // Around each frame run; a frame whose picture did not change is not presented.
  void FrameBegin();
  void FrameEnd(bool presented, uint64_t drawCalls);
  bool started() const { return started_; }
  // Seconds since the first present; 0 before it.
  double Elapsed() const;
  FrameStatsSummary Summary() const;

  // Process CPU seconds, monotonic seconds, Unix milliseconds, peak resident memory.
  static double ProcessCpuSeconds();
  static double MonotonicSeconds();
  static double EpochMs();
  static long PeakRssKb();

 private:
  bool started_ = false;
  double startWall_ = 0, startCpu_ = 0;
  double frameWall_ = 0, frameCpu_ = 0;
  double firstEpochMs_ = 0;
  long firstRssKb_ = 0;
  std::vector<float> cpuMs_, wallMs_;
  std::vector<uint32_t> drawCalls_;
  uint64_t presented_ = 0;
};

}  // namespace engine

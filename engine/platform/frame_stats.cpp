/*
 * Samples clocks around each frame and reduces the samples to medians and 99th percentiles.
 * FrameBegin stores the starting readings that the matching FrameEnd subtracts, so the two must be
 * called in pairs. The first presented frame only sets the baseline for the run; later frames add
 * one entry to each sample list. Summary reads those lists without changing them, and
 * FrameStatsJson formats its result.
 */
#include "engine/platform/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

double FrameStats::ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double FrameStats::MonotonicSeconds() {
  // The steady clock is used for durations because the system clock can be set back or forth; the
  // latter serves only for the Unix time stamp.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double FrameStats::EpochMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long FrameStats::PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // kilobytes on Linux
}

void FrameStats::FrameBegin() {
  frameWall_ = MonotonicSeconds();
  frameCpu_ = ProcessCpuSeconds();
}

// Frames before the first present leave no trace, and the first presented one is counted but not
// sampled. The sequence unpresented, presented, unpresented therefore gives one presented frame
// and one sample.
void FrameStats::FrameEnd(bool presented, uint64_t drawCalls) {
  const double wall = MonotonicSeconds(), cpu = ProcessCpuSeconds();
  if (presented) ++presented_;
  if (!started_) {
    if (!presented) return;
    // The first frame is the start-up's: the run is measured from its present on.
    started_ = true;
    startWall_ = wall;
    startCpu_ = cpu;
    firstEpochMs_ = EpochMs();
    firstRssKb_ = PeakRssKb();
    return;
  }
  cpuMs_.push_back(float((cpu - frameCpu_) * 1000));
  wallMs_.push_back(float((wall - frameWall_) * 1000));
  drawCalls_.push_back(uint32_t(std::min<uint64_t>(drawCalls, UINT32_MAX)));
}

double FrameStats::Elapsed() const { return started_ ? MonotonicSeconds() - startWall_ : 0; }

namespace {
template <class T>
double Percentile(std::vector<T> v, double p) {
  if (v.empty()) return 0;
  size_t k = size_t(p * double(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return double(v[k]);
}
}  // namespace

FrameStatsSummary FrameStats::Summary() const {
  FrameStatsSummary s;
  s.seconds = Elapsed();
  s.framesPresented = presented_;
  // Seconds are 0 before the first present, so the division is skipped. Half a CPU second over 10
  // seconds gives 50 ms per second.
  if (started_ && s.seconds > 0)
    s.cpuMsPerSecond = (ProcessCpuSeconds() - startCpu_) * 1000 / s.seconds;
  s.cpuMsPerFrameP50 = Percentile(cpuMs_, 0.5);
  s.cpuMsPerFrameP99 = Percentile(cpuMs_, 0.99);
  s.drawCallsPerFrameP50 = Percentile(drawCalls_, 0.5);
  s.wallMsPerFrameP99 = Percentile(wallMs_, 0.99);
  s.peakRssKb = PeakRssKb();
  s.firstPresentEpochMs = firstEpochMs_;
  s.firstPresentPeakRssKb = firstRssKb_;
  return s;
}

std::string FrameStatsJson(const FrameStatsSummary& s) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "{\"seconds\":%.3f,\"frames_presented\":%llu,\"cpu_ms_per_second\":%.3f,"
                "\"cpu_ms_per_frame_p50\":%.3f,\"cpu_ms_per_frame_p99\":%.3f,"
                "\"draw_calls_per_frame_p50\":%.1f,\"wall_ms_per_frame_p99\":%.3f,"
                "\"peak_rss_kb\":%ld,\"first_present_epoch_ms\":%.3f,"
                "\"first_present_peak_rss_kb\":%ld}",
                s.seconds, static_cast<unsigned long long>(s.framesPresented), s.cpuMsPerSecond,
                s.cpuMsPerFrameP50, s.cpuMsPerFrameP99, s.drawCallsPerFrameP50, s.wallMsPerFrameP99,
                s.peakRssKb, s.firstPresentEpochMs, s.firstPresentPeakRssKb);
  return buf;
}

}  // namespace engine

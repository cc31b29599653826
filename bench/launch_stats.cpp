// Runs a command several times and prints the median wall time from launch
// to exit, the largest peak resident memory and the median CPU time (user
// and system), for bench/bench_table.sh:
//   launch_stats RUNS COMMAND [ARGS...]
// prints "<median ms> <min ms> <peak KiB> <median CPU ms>" and fails if any
// run fails.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: launch_stats RUNS COMMAND [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> ms, cpu;
  long peak = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return 1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "launch_stats: %s failed (status %d)\n", argv[2], status);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    peak = std::max(peak, usage.ru_maxrss);
    auto seconds = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    cpu.push_back(1000.0 * (seconds(usage.ru_utime) + seconds(usage.ru_stime)));
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%.2f %.2f %ld %.2f\n", ms[ms.size() / 2], ms.front(), peak, cpu[cpu.size() / 2]);
  return 0;
}

/* Runs one command and reports what that command alone cost: wall time, CPU
 * time (user and system) and peak resident memory, taken from wait4 on the
 * command's own process. A wrapper's own start-up (a shell, taskset, GNU time)
 * costs about as much as a small tool's whole run, so it must stay out of the
 * figure. With -n COUNT the command runs COUNT times, one run after the other,
 * and the figures are those of the whole loop (the largest peak); the loop
 * stops at the first run that fails. bench.py builds it.
 *   measure REPORT [-n COUNT] COMMAND [ARG...]
 * writes "WALL_US CPU_US PEAK_KB" to REPORT and exits with the command's
 * status (128 plus the signal when a signal ended it). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long micros(struct timeval t) { return (long long)t.tv_sec * 1000000 + t.tv_usec; }

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  int first = 2;
  long count = 1;
  if (strcmp(argv[2], "-n") == 0) {
    if (argc < 5) return 125;
    count = atol(argv[3]);
    first = 4;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  long long cpu = 0, peak = 0;
  int status = 0;
  for (long i = 0; i < count && status == 0; ++i) {
    pid_t pid = fork();
    if (pid < 0) return 125;
    if (pid == 0) {
      execvp(argv[first], argv + first);
      perror(argv[first]);
      _exit(127);
    }
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    cpu += micros(usage.ru_utime) + micros(usage.ru_stime);
    if (usage.ru_maxrss > peak) peak = usage.ru_maxrss;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long wall = (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
  FILE* report = fopen(argv[1], "w");
  if (!report) return 125;
  fprintf(report, "%lld %lld %lld\n", wall, cpu, peak);
  if (fclose(report) != 0) return 125;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

/* Runs one command and reports what that command alone cost: wall time, CPU
 * time (user and system) and peak resident memory, taken from wait4 on the
 * command's own process. A wrapper's own start-up (a shell, taskset, GNU time)
 * costs about as much as a small tool's whole run, so it must stay out of the
 * figure. bench.py builds it.
 *   measure REPORT COMMAND [ARG...]
 * writes "WALL_US CPU_US PEAK_KB" to REPORT and exits with the command's
 * status (128 plus the signal when a signal ended it). */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long micros(struct timeval t) { return (long long)t.tv_sec * 1000000 + t.tv_usec; }

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 125;
  clock_gettime(CLOCK_MONOTONIC, &end);
  long long wall = (end.tv_sec - start.tv_sec) * 1000000LL + (end.tv_nsec - start.tv_nsec) / 1000;
  FILE* report = fopen(argv[1], "w");
  if (!report) return 125;
  fprintf(report, "%lld %lld %ld\n", wall, micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_maxrss);
  if (fclose(report) != 0) return 125;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

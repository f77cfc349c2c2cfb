/* The floor of dorrit's work on the sources its executable names: opens and
 * reads every file named on the command line to its end, four at a time as
 * dorrit's read-ahead does, and throws the bytes away. bench.py builds it.
 *   read_files FILE... */
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <unistd.h>

enum { kReaders = 4 };

static char** paths;
static int count;
static atomic_int next;

static void* reader(void* unused) {
  (void)unused;
  static _Thread_local char buffer[1 << 16];
  for (int i; (i = atomic_fetch_add(&next, 1)) < count;) {
    int fd = open(paths[i], O_RDONLY);
    if (fd < 0) continue;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
  return 0;
}

int main(int argc, char** argv) {
  paths = argv + 1;
  count = argc - 1;
  pthread_t threads[kReaders];
  for (int t = 0; t < kReaders; ++t) pthread_create(&threads[t], 0, reader, 0);
  for (int t = 0; t < kReaders; ++t) pthread_join(threads[t], 0);
  return 0;
}

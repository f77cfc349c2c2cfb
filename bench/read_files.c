/* The floor of dorrit's work: in one thread, as dorrit does it, reads the
 * executable and then every source it names, in order, each to its end, and
 * writes two files of the sizes of the COD file and the listing dorrit writes.
 * bench.py builds it.
 *   read_files COD_BYTES LIST_BYTES EXECUTABLE SOURCE... */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 16];

static void read_file(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return;
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

static int write_file(const char* path, long long size) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  memset(buffer, ' ', sizeof buffer);
  for (long long left = size; left > 0;) {
    ssize_t n = write(fd, buffer, left < (long long)sizeof buffer ? (size_t)left : sizeof buffer);
    if (n <= 0) return 1;
    left -= n;
  }
  return close(fd) != 0;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  for (int i = 3; i < argc; ++i) read_file(argv[i]);
  return write_file("floor.cod", atoll(argv[1])) | write_file("floor.lst", atoll(argv[2]));
}

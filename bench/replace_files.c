/* The floor of writing over files that already exist, in the two ways a tool
 * can: each file replaced by a new one renamed over it (a temporary file of a
 * name of its own in the same folder, the cheapest form of a replacement), or
 * truncated and written in place. Each file gets SIZE bytes; nothing else is
 * done, so the ratio of the two is what the file system asks of a replacement
 * alone. bench.py builds it.
 *   replace_files rename|truncate SIZE FILE... */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char buffer[1 << 16];

static int write_all(int fd, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, buffer, size < sizeof buffer ? size : sizeof buffer);
    if (n <= 0) return 1;
    size -= (size_t)n;
  }
  return 0;
}

static int replace(const char* path, size_t size) {
  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.tmp-floor", path) >= (int)sizeof temporary) return 1;
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return 1;
  int failed = write_all(fd, size);
  failed |= close(fd) != 0;
  return failed || rename(temporary, path) != 0;
}

static int truncate_in_place(const char* path, size_t size) {
  int fd = open(path, O_WRONLY | O_TRUNC);
  if (fd < 0) return 1;
  int failed = write_all(fd, size);
  return failed | (close(fd) != 0);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: replace_files rename|truncate SIZE FILE...\n", stderr);
    return 2;
  }
  int rename_over = strcmp(argv[1], "rename") == 0;
  if (!rename_over && strcmp(argv[1], "truncate") != 0) {
    fputs("replace_files: the way is rename or truncate\n", stderr);
    return 2;
  }
  size_t size = strtoul(argv[2], NULL, 10);
  memset(buffer, 'x', sizeof buffer);
  for (int i = 3; i < argc; ++i) {
    if (rename_over ? replace(argv[i], size) : truncate_in_place(argv[i], size)) {
      perror(argv[i]);
      return 1;
    }
  }
  return 0;
}

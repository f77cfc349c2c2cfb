// A console program that only prints a line: what starting any console tool
// costs at the least.
#include <cstdio>

int main() {
  std::puts("idle");
  return 0;
}

// A section name with its address, ordered by address only.
#pragma once

#include <cstdint>
#include <string>

struct ScnAddr {
  ScnAddr() = default;
  ScnAddr(std::string n, uint32_t a) : name(std::move(n)), addr(a) {}
  std::string name;
  uint32_t addr = 0;
};

inline bool scnaddr_less(const ScnAddr& a, const ScnAddr& b) { return a.addr < b.addr; }
inline bool scnaddr_greater(const ScnAddr& a, const ScnAddr& b) { return a.addr > b.addr; }

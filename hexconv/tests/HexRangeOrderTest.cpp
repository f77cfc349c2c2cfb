// The ranges' order before writing: by start, and ranges of one start in the
// order the library sort has always left them (the records follow it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hexconv/Hexfile.h"

namespace {

std::vector<uint32_t> tags(const std::vector<HexRange>& ranges) {
  std::vector<uint32_t> out;
  for (const auto& r : ranges) {
    uint32_t tag = 0;
    for (uint32_t i = 0; i < r.cData.size(); ++i) tag = tag * 256 + r.cData.bytes()[i];
    out.push_back(tag);
  }
  return out;
}

TEST(HexRangeOrder, SameOrderAsSortingTheRangesThemselves) {
  // Sizes on both sides of the library's small-run threshold, few distinct
  // starts so that many ranges share one.
  for (uint32_t count : {0u, 1u, 2u, 15u, 16u, 17u, 40u, 300u, 3000u}) {
    for (uint32_t starts : {1u, 3u, 50u, 100000u}) {
      Hex hex;
      uint32_t seed = count * 7919u + starts;
      for (uint32_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint8_t tag[3] = {uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
        hex.cRanges.emplace_back((seed >> 8) % starts * 16,
                                 Data(3, reinterpret_cast<const char*>(tag)));
      }
      std::vector<HexRange> expected = hex.cRanges;
      std::sort(expected.begin(), expected.end(), hexrange_less);
      hex.sortRanges();
      EXPECT_EQ(tags(hex.cRanges), tags(expected)) << count << " ranges, " << starts << " starts";
    }
  }
}

}  // namespace

// The frame of a generated SCL file: header comments, the configuration block
// with the shared labels and variables, and the testbench that holds the pages'
// processes. Frame lines carry no indentation; lines end in CR LF.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "platform/TextWriter.h"

namespace quillet {

// "7/4/2005 09:05:03": month and day unpadded, the time with two digits each.
std::string SclDateText(const std::tm& local);

// The five comment lines and an empty line; `when` in seconds since 1970, shown
// in local time.
void WriteSclHeader(platform::TextWriter& out, const std::string& path, const std::string& moduleVersion,
                    int64_t when);

// The device name as SCL writes it (lower case).
std::string SclDeviceName(const std::string& device);

// An empty line, "configuration for "<device>" is", the labels and then the
// variables in sorted order at level + 1, "end configuration;" and two empty lines.
void WriteConfiguration(platform::TextWriter& out, int level, const std::string& device,
                        const std::set<std::string>& sharedLabels,
                        const std::set<std::string>& sharedVariables);

// "testbench for "<device>" is", "begin", the pages' processes written by
// `writePages` (given level + 1), "end testbench;" and an empty line.
void WriteTestbench(platform::TextWriter& out, int level, const std::string& device,
                    const std::function<void(int pageLevel)>& writePages);

}  // namespace quillet

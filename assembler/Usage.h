// brevikwin's option list, shown when it has nothing to assemble and no window.
#pragma once

namespace brevik {

void PrintUsage();

}  // namespace brevik

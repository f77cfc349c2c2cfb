// The cross-reference file.
#pragma once

namespace brevik {

// Writes the whole file when Options.XrefFileName is set; false when writing failed.
bool WriteCrossReference();

}  // namespace brevik

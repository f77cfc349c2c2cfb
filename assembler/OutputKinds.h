// Each output of an assembly is a kind of its own in the run's list (RunFiles):
// reserved under it before the first one opens (ReserveOutputs), so that two
// outputs on one file are refused, and then opened under it.
#pragma once

namespace brevik {

inline constexpr char kCodKind[] = "brevikwin:cod";
inline constexpr char kErrorKind[] = "brevikwin:error";
inline constexpr char kListKind[] = "brevikwin:listing";
inline constexpr char kXrefKind[] = "brevikwin:cross reference";
inline constexpr char kObjectKind[] = "brevikwin:object";
inline constexpr char kHexKind[] = "brevikwin:hex";
inline constexpr char kHexHighKind[] = "brevikwin:hex high";

}  // namespace brevik

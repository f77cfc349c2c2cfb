// Placeholder encoders of the 16-bit cores until their own module lands: each
// emits the bare opcode. Whoever implements an encoder deletes its line here;
// the file goes when it is empty.
#include <string>

#include "assembler/CoreOps.h"
#include "assembler/Emit.h"

namespace brevik {

#define BREVIK_PENDING_ENCODER(name) \
  void name(uint16_t opcode, const std::string&) { EmitWord(opcode); }

BREVIK_PENDING_ENCODER(EncodeLcall16)
BREVIK_PENDING_ENCODER(EncodeMovwf16)
BREVIK_PENDING_ENCODER(EncodeMovfp)
BREVIK_PENDING_ENCODER(EncodeMovpf)
BREVIK_PENDING_ENCODER(EncodeTableReadWrite)
BREVIK_PENDING_ENCODER(EncodeTableLatch)
BREVIK_PENDING_ENCODER(EncodeJump16)
BREVIK_PENDING_ENCODER(EncodeMovlb16)
BREVIK_PENDING_ENCODER(EncodeMovlr)
BREVIK_PENDING_ENCODER(EncodeFastReturn)
BREVIK_PENDING_ENCODER(EncodeRegDestAccess)
BREVIK_PENDING_ENCODER(EncodeRegAccess)
BREVIK_PENDING_ENCODER(EncodeRegBitAccess)
BREVIK_PENDING_ENCODER(EncodeCondBranch)
BREVIK_PENDING_ENCODER(EncodeRelBranch)
BREVIK_PENDING_ENCODER(EncodeGotoEnh)
BREVIK_PENDING_ENCODER(EncodeCallEnh)
BREVIK_PENDING_ENCODER(EncodeLfsr)
BREVIK_PENDING_ENCODER(EncodeScnendLfsr)
BREVIK_PENDING_ENCODER(EncodeScnstartLfsr)
BREVIK_PENDING_ENCODER(EncodeMovff)
BREVIK_PENDING_ENCODER(EncodeMovfx)
BREVIK_PENDING_ENCODER(EncodeMovlbEnh)
BREVIK_PENDING_ENCODER(EncodeTablePointer)
BREVIK_PENDING_ENCODER(EncodeFsrArith)
BREVIK_PENDING_ENCODER(EncodeLinkArith)
BREVIK_PENDING_ENCODER(EncodeMovsf)
BREVIK_PENDING_ENCODER(EncodeMovss)

#undef BREVIK_PENDING_ENCODER

}  // namespace brevik

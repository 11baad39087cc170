// A file's first bytes through the signature table that picks an importer by content.
#include "convert/FileSignatures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExtensionBySignature({data, size < kSignatureBytes ? size : kSignatureBytes});
    return 0;
}

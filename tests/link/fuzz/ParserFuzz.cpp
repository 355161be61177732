// libFuzzer entry for the reply parser.
#include "ParserFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parser_fuzz::RunOnce(data, size);
    return 0;
}
